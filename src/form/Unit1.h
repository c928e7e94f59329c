/*
 * Declares the form that the description fills in and whose handlers it binds. Controls and
 * handlers are public because code outside the class takes their addresses as member pointers.
 */
#pragma once

#include <string_view>

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"

// The main window: a figure whose parts name themselves when pressed, and the
// intro panel with the voice option and the maker's web link.
class TForm1 final : public ui::Form {
 public:
  explicit TForm1(ui::Application& owner);

  // These pointers own nothing: each control is handed to its parent's adopt, and the loader then
  // sets the member. A member's name is also its control's name, since the CONTROL macro derives
  // both from one word.
  ui::Button* BBrzuch = nullptr;
  ui::Button* BLNoga = nullptr;
  ui::Button* BLReka = nullptr;
  ui::Button* BPNoga = nullptr;
  ui::Button* BPReka = nullptr;
  ui::Button* BSzyja = nullptr;
  ui::Button* Button1 = nullptr;
  ui::CheckBox* CBGlos = nullptr;
  ui::Image* Image3 = nullptr;
  ui::Label* Label1 = nullptr;
  ui::Label* LSzyja = nullptr;
  ui::Label* LRNoga = nullptr;
  ui::Label* LLNoga = nullptr;
  ui::Label* LRReka = nullptr;
  ui::Label* LGlowa = nullptr;
  ui::Label* LLReka = nullptr;
  ui::Label* LWebLink1 = nullptr;
  ui::Panel* Panel1 = nullptr;
  ui::Shape* SGlowa = nullptr;

  // Shared by the six part buttons, which it tells apart by Sender.
  void BSzyjaMouseDown(ui::Control* Sender, ui::MouseButton Button, ui::ShiftState Shift, int X,
                       int Y);
  void Button1Click(ui::Control* Sender);
  void FormShow(ui::Control* Sender);
  void Image3Click(ui::Control* Sender);
  void Image3MouseEnter(ui::Control* Sender);
  void Image3MouseLeave(ui::Control* Sender);
  void SGlowaMouseDown(ui::Control* Sender, ui::MouseButton Button, ui::ShiftState Shift, int X,
                       int Y);

  void HideAllLabels();
  void PlayPartSound(std::string_view name);
};

// Null at start; FormShow reads it.
extern TForm1* Form1;
