#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QObject;
class TButton;
class TSpinEdit;

// The program's only window: a file name, a width, a height and the button
// that writes the picture. Needs a TApplication, which shows its failures.
// Its layout is in 96-dpi pixels, drawn at the scale of the screen it is on;
// moved to a screen of another scale, it is laid out again for that one.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Leaves both size boxes as a click on the button does, pulling a size
  // outside 1..3000 back into range, then writes the picture for the sizes
  // and name shown. Failures of the generator pass out unchanged; the
  // button's connection shows them.
  void Button1Click(QObject* sender);

  QLineEdit* Edit3;
  QLabel* Label1;
  TSpinEdit* SpinEdit1;
  QLabel* Label2;
  TSpinEdit* SpinEdit2;
  TButton* Button1;

 private:
  void SetUpWindow();
  void CreateControls();
  void SetUpFont();
  void SetUpTabOrder();
  bool CaptionsFit(const QFont& face) const;
};
