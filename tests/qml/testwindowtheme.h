#pragma once

#include <QObject>

// Dresses every Quick window that a test shows as the program dresses its main window
// (colour scheme, Material theme, palette, window colour) and sizes the interface's text as
// the program does as it starts, so that the tests draw and check what the program draws.
// The program's own application window is left as it is.
class TestWindowTheme : public QObject
{
    Q_OBJECT

public:
    // Watches the application for windows being shown; once per process, GUI thread only.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
