// The radio group: a framed, captioned group of radio items of which exactly one is chosen.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

/// The spaces the radio group keeps around and between its items. (Its items always fill the
/// group evenly in one column: the definition reader accepts no other arrangement.)
struct TControlChildSizing {
  int LeftRightSpacing = 0;
  int TopBottomSpacing = 0;
};

class TRadioGroup : public TWindowedControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  std::string_view ClassName() const override { return "TRadioGroup"; }
  TRadioGroup* AsRadioGroup() override { return this; }
  /// `control` as a radio group (or one made from it), or nullptr: for binding fields.
  static TRadioGroup* Of(TControl& control) { return control.AsRadioGroup(); }
  keyboard::Role KeyRole() const override { return keyboard::Role::RadioItem; }

  const std::vector<std::string>& Items() const { return items_; }
  /// Index of the chosen item, read from the native items once they exist.
  int ItemIndex() const;
  /// Chooses item `index`; an index that names no item (as -1) chooses none.
  void SetItemIndex(int index);
  /// `index` when it names an item, else -1: the one check of an item index, before any reaches
  /// the native group.
  int CheckedItemIndex(int index) const;
  const TControlChildSizing& ChildSizing() const { return child_sizing_; }

  void ChooseNextItem(int step) override;
  /// Remembers which item took the focus, for the window's next activation.
  void NativeFocused(int item) noexcept override;
  /// Spreads the items over the group's inner area (layout::SpreadRows).
  void AlignControls() override;

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void Loaded() override;

 protected:
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override;
  /// The chosen item takes the focus, the first one when none is chosen; when the window is
  /// activated again, the item that had it. A group without items takes none.
  void FocusNative(TFocusReason reason) override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int focused_item_ = -1;  // the item that took the focus last
  TControlChildSizing child_sizing_;
  TNativeRadioGroup* group_ = nullptr;  // valid while HasNative()
  std::vector<TRect> item_bounds_;      // where the native items were placed last

  /// The items' places in a group's inner area `inner`, for items that need `natural`.
  std::vector<TRect> ItemCells(const TRect& inner, const std::vector<TSize>& natural) const;
};
