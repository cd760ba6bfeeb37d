import Quelda.App

// The row of interval breaks; the break delegate base draws every kind of break.
AbstractScreenplayElementBreakDelegate { }
