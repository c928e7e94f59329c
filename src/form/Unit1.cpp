/*
 * Runs the window's behaviour. The constructor builds the controls from the description, so the
 * handlers can rely on the member pointers. Pressing a part clears the previous name, shows the
 * new one and asks for its recording, which PlayPartSound passes on only while CBGlos is ticked.
 * The head's pen width marks whether it was the last part pressed.
 */
#include "form/Unit1.h"

#include <string>

#include "form/BrowserCommandLine.h"
#include "form/Unit1Description.h"
#include "form/WebAddress.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(ui::Application& owner) : ui::Form(owner, "Form1") {
  loadDescription(*this);
}

void TForm1::HideAllLabels() {
  LGlowa->SetVisible(false);
  LSzyja->SetVisible(false);
  LRReka->SetVisible(false);
  LLReka->SetVisible(false);
  LRNoga->SetVisible(false);
  LLNoga->SetVisible(false);
  // The trunk has no separate label: its own caption is its name, so it is blanked rather than
  // hidden.
  BBrzuch->SetCaption("");
}

void TForm1::FormShow(ui::Control* /*Sender*/) {
  SGlowa->SetShape(ui::ShapeType::Ellipse);
  SGlowa->SetBrushColor(ui::clBtnFace);
  SGlowa->SetPenWidth(2);
  // Rests the head on the neck: with the stored bounds the top becomes 119 - 65 = 54, replacing
  // the stored 85.
  SGlowa->SetTop(BSzyja->Top() - SGlowa->Height());
  HideAllLabels();
  BSzyja->SetFocus();
  // Goes through the global, so Form1 must be set before the window is first shown.
  Form1->SetWindowState(ui::WindowState::Maximized);
}

void TForm1::BSzyjaMouseDown(ui::Control* Sender, ui::MouseButton /*Button*/,
                             ui::ShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  HideAllLabels();
  // Undoes the width of 5 that a press on the head leaves.
  SGlowa->SetPenWidth(2);
  std::string_view recording;
  if (Sender == BBrzuch) {
    BBrzuch->SetCaption("brzuch");
    recording = "brzuch";
  } else if (Sender == BSzyja) {
    LSzyja->SetVisible(true);
    recording = "szyja";
  } else if (Sender == BPNoga || Sender == BLNoga) {
    if (Sender == BPNoga) LRNoga->SetVisible(true);
    if (Sender == BLNoga) LLNoga->SetVisible(true);
    // Left and right share one recording; only the label tells them apart.
    recording = "noga";
  } else if (Sender == BPReka || Sender == BLReka) {
    if (Sender == BPReka) LRReka->SetVisible(true);
    if (Sender == BLReka) LLReka->SetVisible(true);
    recording = "reka";
  }
  PlayPartSound(recording);
}

void TForm1::SGlowaMouseDown(ui::Control* /*Sender*/, ui::MouseButton /*Button*/,
                             ui::ShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  SGlowa->SetPenWidth(5);
  HideAllLabels();
  LGlowa->SetVisible(true);
  PlayPartSound("glowa");
}

void TForm1::PlayPartSound(std::string_view name) {
  if (!CBGlos->Checked()) return;
  // The callback captures this, so the form must still exist when the platform calls it.
  application().platform().playSound(name, [this] {
    application().MessageDlg("wynik<>True - problem z odegraniem dzwieku..", ui::DialogType::Error);
  });
}

void TForm1::Button1Click(ui::Control* /*Sender*/) {
  // The panel is hidden, not destroyed, so CBGlos keeps its state and still decides whether later
  // presses sound.
  Panel1->SetVisible(false);
}

void TForm1::Image3MouseEnter(ui::Control* Sender) {
  Sender->SetCursor(ui::Cursor::HandPoint);
}

void TForm1::Image3MouseLeave(ui::Control* Sender) {
  Sender->SetCursor(ui::Cursor::Default);
}

// Bound to both the picture and the link label.
void TForm1::Image3Click(ui::Control* /*Sender*/) {
  ui::Application& app = application();
  const core::BrowserHost host = app.platform().browserHost();
  const core::BrowserCommand browser = core::findDefaultBrowser(host);
  app.DebugLn("Path=" + browser.path + " Params=" + browser.params);
  app.platform().startProcess(browserCommandLine(
      browser, kWebAddress,
      host.windows ? core::CommandLineRules::Windows : core::CommandLineRules::Posix));
}
