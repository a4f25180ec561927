#pragma once
// The list of hidden labels that Show Labels offers: one row per label id, showing its type, the
// object it belongs to and the documents it is hidden on. The user selects the rows to show again
// and closes the window with OK, a double click, Cancel or from its title bar.
#include <string>
#include <vector>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/ImageList.h"
#include "RU380Labels/ui/ListView.h"

namespace ru380labels {

// The smallest inner size the window keeps when the user makes it smaller, in twips.
inline constexpr float kHiddenLabelsMinimumSize = 3000;

class frmHiddenLabels : public ui::Form {
public:
    frmHiddenLabels();

    // Adds the label's row, keyed by a double quote and the id. A second entry for the same id
    // adds its document name to the row's documents; its type and object are ignored. Null
    // values leave their columns empty.
    void AddLabel(std::string& sID, Variant& vTemplateName, Variant& vDocName, Variant& vAttachedTo);
    // The ids of the selected rows, in the list's current order.
    std::vector<std::string> Selections();

    ui::ListView lstLabels;
    ui::ImageList ImageList1;
    ui::CommandButton cmdOK, cmdCancel;

protected:
    void OnLoad() override;
    void OnResize() override;

private:
    void lstLabels_ColumnClick(int32_t column);
    void cmdOK_Click();
    void cmdCancel_Click();
};

}  // namespace ru380labels
