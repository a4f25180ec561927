#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

// An editable combo box (free text plus a drop-down of items) or a drop-down list (selection
// only). Choosing an item raises Click; the combo raises Change when its edit text changes by
// typing or by program, the list raises Change when its selection changes.
class RU380LABELS_API ComboBox : public Control {
public:
    enum Styles : int16_t { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };

    ComboBox() : Control(true) {}
    const char* TypeName() const override { return "ComboBox"; }
    int16_t Style() const;
    void Style(int16_t value);
    bool Editable() const { return Style() != DropdownList; }

    int32_t ListCount() const;
    const std::string& List(int32_t index) const;  // 381 out of range
    void List(int32_t index, std::string text);
    void AddItem(std::string text, int32_t index = -1);  // -1 appends; 5 for an index past the end
    void RemoveItem(int32_t index);
    void Clear();  // items, selection and edit text
    int32_t ListIndex() const;  // -1: nothing selected
    // Selects an item (raising Click); 380 out of range. -1 clears the selection.
    void ListIndex(int32_t index);
    // The edit text of the combo; the selected item of the list ("" when none).
    std::string Text() const;
    // Combo: sets the edit text (an equal item becomes selected). List: selects the equal item;
    // any other text raises 383.
    void Text(std::string value);
    int32_t SelStart() const;
    void SelStart(int32_t value);
    int32_t SelLength() const;
    void SelLength(int32_t value);

    Event<> Change;
    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;
    void UserChoose(const std::string& item) override;

private:
    int32_t FindExact(const std::string& text) const;
    struct State {
        int16_t style = DropdownCombo;
        std::vector<std::string> items;
        int32_t listIndex = -1;
        std::string text;  // the edit text of an editable combo
        int32_t selStart = 0, selLength = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
