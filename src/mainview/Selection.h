#pragma once

#include "keying/Layout.h"

#include <QString>

#include <array>

// The rules of selecting a cell of the page view, without widgets or store:
// the role every cell takes, what the lower master panel names, and the icon
// code of a cell.
namespace mainview::selection {

// The roles of the cells while one is selected.
enum Role {
    None = 0,      // not concerned
    Selected = 1,  // the selected cell
    SubKey = 2,    // a key the selected master opens
    PreMaster = 3, // a master above the selected cell
    SubMaster = 4, // a master beneath the selected master
};

// What one level of the lower master panel (Block, Line, Area, Column) shows.
struct PanelEntry {
    enum Kind {
        Cell,          // the Key ID and description of `cell`
        NotApplicable, // "N/A" in both labels
        AllForPage,    // "All for this Page", description "N/A"
        ColumnMaster,  // the text "Column Master", description of `cell` (a column master selected)
    };
    Kind kind = NotApplicable;
    int cell = -1;

    bool operator==(const PanelEntry&) const = default;
};

struct Selection {
    std::array<int, keying::positionsPerPage> roles{};
    PanelEntry block, line, area, column;
};

// The selection of cell i (0 to 108). The upper panel does not depend on it:
// Grand, System, Group, Base and Page Master are cells 108 down to 104.
Selection select(int i);

// The icon code of a cell from its role: 15 for a cell without a pattern;
// otherwise the role, 10 more when its Key ID begins with something other
// than a blank, 20 more when its cuts carry the safety mark "*".
int iconCode(int role, bool empty, const QString& cellCuts, const QString& cellLabel);

// The text a cell shows in the cuts field: the cuts and mark for a user who
// may read them, asterisks for anyone else.
QString cutsFieldText(const QString& cellCuts, bool readPrintPinning);

} // namespace mainview::selection
