/*
 * Declares the concrete controls, each a thin layer over Control that adds only the state its kind
 * needs. Each constructor passes its own ControlKind to the base, and other code, such as
 * activate() and PeerBase, checks kind() before casting down to CheckBox. A class and its kind
 * must therefore stay paired, or those casts become undefined behaviour.
 */
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class Button final : public Control {
 public:
  Button(std::string name, Control* parent)
      : Control(ControlKind::Button, std::move(name), parent) {}
};

// A label draws only its text, left-aligned on one line, and sizes itself to it.
class Label final : public Control {
 public:
  Label(std::string name, Control* parent) : Control(ControlKind::Label, std::move(name), parent) {}
};

class Panel final : public Control {
 public:
  Panel(std::string name, Control* parent) : Control(ControlKind::Panel, std::move(name), parent) {}
};

class CheckBox final : public Control {
 public:
  CheckBox(std::string name, Control* parent)
      : Control(ControlKind::CheckBox, std::move(name), parent) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Only stores the state, without going through SetChecked, which is the path activate() takes to
  // toggle the box.
  void checkedByUser(bool checked) { checked_ = checked; }

 private:
  bool checked_ = false;
};

enum class ShapeType { Rectangle, Ellipse };

class Shape final : public Control {
 public:
  Shape(std::string name, Control* parent) : Control(ControlKind::Shape, std::move(name), parent) {
    // The brush has no field of its own: it is the control's colour, so SetColor and SetBrushColor
    // change the same value.
    SetColor(clWhite);
  }
  ShapeType GetShape() const { return shape_; }
  void SetShape(ShapeType shape);
  Color BrushColor() const { return GetColor(); }
  void SetBrushColor(Color color) { SetColor(color); }
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int width);
  Color PenColor() const { return penColor_; }

 private:
  ShapeType shape_ = ShapeType::Rectangle;
  // Drawing never uses less than 1: shapeOutline raises a smaller width to one pixel.
  int penWidth_ = 1;
  Color penColor_ = clBlack;
};

// A picture held by name among the program's embedded resources.
class Image final : public Control {
 public:
  Image(std::string name, Control* parent) : Control(ControlKind::Image, std::move(name), parent) {}
  const std::string& PictureName() const { return picture_; }
  void SetPictureName(std::string name) { picture_ = std::move(name); }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool p) { proportional_ = p; }

 private:
  std::string picture_;
  bool proportional_ = false;
};

}  // namespace ui
