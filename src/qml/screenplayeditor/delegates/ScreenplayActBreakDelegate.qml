import Quelda.App

// The row of act breaks; the break delegate base draws every kind of break.
AbstractScreenplayElementBreakDelegate { }
