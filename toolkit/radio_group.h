// The radio group: a framed, captioned group of radio items of which exactly one is chosen.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

/// How a container sizes its children; the radio group uses the spacings.
struct TControlChildSizing {
  int LeftRightSpacing = 0;
  int TopBottomSpacing = 0;
  std::string EnlargeHorizontal = "crsAnchorAligning";
  std::string EnlargeVertical = "crsAnchorAligning";
  std::string ShrinkHorizontal = "crsAnchorAligning";
  std::string ShrinkVertical = "crsAnchorAligning";
  std::string Layout = "cclNone";
  int ControlsPerLine = 0;
};

class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  std::string_view ClassName() const override { return "TRadioGroup"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::RadioItem; }

  const std::vector<std::string>& Items() const { return items_; }
  /// Index of the chosen item, read from the native items once they exist.
  int ItemIndex() const;
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  const TControlChildSizing& ChildSizing() const { return child_sizing_; }

  /// Moves the focus to the chosen item.
  void SetFocus() override;
  void ChooseNextItem(int step) override;
  /// Spreads the items over the group's inner area (layout::SpreadRows).
  void AlignControls() override;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void Loaded() override;

 protected:
  std::unique_ptr<TWSControl> CreateNative(TWidgetSet& widget_set, TWSControl* parent) override {
    return widget_set.CreateRadioGroup(*this, RequireParent(parent));
  }
  void InitializeHandle() override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int columns_ = 1;
  bool auto_fill_ = false;
  TControlChildSizing child_sizing_;
};
