import Quelda.App

// The row of episode breaks; the break delegate base draws every kind of break.
AbstractScreenplayElementBreakDelegate { }
