#pragma once

class QObject;
class QAccessibleInterface;
class QString;

// What a screen reader sees of the window layer's own classes, through Qt's
// accessibility (AT-SPI on Linux):
// - TForm1: a frame named by its title.
// - TSpinEdit: a spin box named by its label, with the value interface
//   (current value by the box's reading rule, its range, a step of 1; a value
//   set through it behaves as setValue(), clamped), and the text interfaces of
//   a line edit; its text edits enter as a paste does (TSpinEdit::editText).
// - TSpinButton: a push button named by its accessible name, whose press
//   action makes one step and moves the focus into the box, as a click does.
// Other classes are left to Qt. Install with QAccessible::installFactory;
// the interfaces belong to Qt's accessibility cache.
QAccessibleInterface* AccessibleInterfaceFor(const QString& className, QObject* object);
