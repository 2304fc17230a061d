// The radio group.
#include "toolkit/radio_group.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

// Holds a radio group's item texts, choice and layout, first in its own fields and then in step
// with a native group. Stored properties fill the fields, and CreateNative hands texts, choice and
// item places to the widget set. From then on ItemIndex reads the native group and AlignControls
// moves its items. Item indexes count from 0, and -1 stands for no item.
TRadioGroup::TRadioGroup(TComponent* owner) : TWindowedControl(owner) {}

// The stored index is checked on reading too, because SetProperty may have stored one that names
// no item.
int TRadioGroup::ItemIndex() const { return HasNative() ? group_->GetItemIndex() : CheckedItemIndex(item_index_); }

int TRadioGroup::CheckedItemIndex(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

void TRadioGroup::SetItemIndex(int index) {
  item_index_ = CheckedItemIndex(index);
  if (HasNative()) group_->SetItemIndex(item_index_);
}

void TRadioGroup::ChooseNextItem(int step) {
  // FocusNative aims at the chosen item for Tab and Backtab, so the choice has to change before
  // the focus is asked for.
  SetItemIndex(keyboard::Wrap(ItemIndex(), static_cast<int>(items_.size()), step));
  SetFocus(step > 0 ? TFocusReason::Tab : TFocusReason::Backtab);
}

void TRadioGroup::NativeFocused(int item) noexcept {
  focused_item_ = item;
  TWindowedControl::NativeFocused(item);
}

std::vector<TRect> TRadioGroup::ItemCells(const TRect& inner, const std::vector<TSize>& natural) const {
  return layout::SpreadRows(inner, child_sizing_.LeftRightSpacing, child_sizing_.TopBottomSpacing, natural);
}

std::unique_ptr<TNativeControl> TRadioGroup::CreateNative(TNativeControls& factory, TNativeControl* parent) {
  TRadioGroupState state;
  state.Items = items_;
  state.ItemIndex = CheckedItemIndex(item_index_);
  std::vector<TSize> natural;
  for (const auto& item : items_) natural.push_back(factory.MeasureControl(TSizedKind::RadioItem, item));
  const TRect& placed = BoundsRect();
  state.ItemBounds = ItemCells(factory.MeasureRadioGroupClientRect(Text(), {placed.Width, placed.Height}), natural);
  item_bounds_ = state.ItemBounds;
  return MakeNative(state, group_, [&] { return factory.CreateRadioGroup(state, RequireParent(parent), *this); });
}

void TRadioGroup::FocusNative(TFocusReason reason) {
  // Each step runs only if the one before found no item. With three items, item 2 focused last and
  // item 0 chosen, Activation focuses 2 and Tab focuses 0. In an empty group even index 0 fails
  // the check.
  int item = reason == TFocusReason::Activation ? CheckedItemIndex(focused_item_) : -1;
  if (item < 0) item = ItemIndex();
  if (item < 0) item = CheckedItemIndex(0);
  if (item >= 0) group_->FocusItem(item, reason);
}

void TRadioGroup::AlignControls() {
  if (!HasNative()) return;
  std::vector<TSize> natural;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) natural.push_back(group_->ItemPreferredSize(i));
  const auto cells = ItemCells(group_->ClientRect(), natural);
  item_bounds_.resize(cells.size());
  // Only an item whose place came out otherwise than where it is moves.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (item_bounds_[i] == cells[i]) continue;
    item_bounds_[i] = cells[i];
    group_->SetItemBounds(static_cast<int>(i), cells[i]);
  }
}

// An index of 3 stored with three items becomes -1 here, whichever of the two properties came
// first.
void TRadioGroup::Loaded() { item_index_ = CheckedItemIndex(item_index_); }

void TRadioGroup::SetProperty(std::string_view name, const TPropValue& value) {
  // Both conversions run only when a branch calls them, so a value is read as a number only for a
  // property that needs one.
  auto integer = [&] { return static_cast<int>(IntegerOf(*this, name, value)); };
  auto size = [&] { return IntegerIn(*this, name, value, 0, kMaxCoordinate); };
  if (name == "Items.Strings"sv) {
    if (value.kind != TPropValue::Kind::List) BadValue(name);
    items_.clear();
    for (const auto& item : value.items) items_.push_back(TextOf(*this, name, item));
  } else if (name == "ItemIndex"sv) {
    // Stored before or after the items; checked once loading ends.
    item_index_ = integer();
  } else if (name == "ChildSizing.LeftRightSpacing"sv) {
    child_sizing_.LeftRightSpacing = size();
  } else if (name == "ChildSizing.TopBottomSpacing"sv) {
    child_sizing_.TopBottomSpacing = size();
  } else if (name == "ClientHeight"sv || name == "ClientWidth"sv) {
    // Called only for its check of the value; the result is dropped.
    size();  // the inner area follows from the group's size and the platform's frame
  } else {
    TWindowedControl::SetProperty(name, value);
  }
}
