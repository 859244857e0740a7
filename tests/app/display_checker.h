// The display checker's catalogue: every part a part toolbar (and so the
// Add menu, which is made from the same layouts) offers, one row per part
// class, found by walking the main toolbar's layouts as a pupil walks them
// (a category button opens its part toolbar).  A class added to a layout
// later is walked and checked without a change here; one the checker
// cannot drive is listed with its reason (LeftOut).
#pragma once

#include "app/frame/add_menu.h"
#include "app/frame/commands.h"
#include "app/frame/toolbar_layouts.h"
#include "app/frame/view_commands.h"
#include "model/parts/catalogue.h"
#include "platform/runtimeclass.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace displaycheck {

enum class Subsystem { kElectric, kMechanical, kFlowchart, kSystems };

inline const char* SubsystemName(Subsystem s)
{
    switch (s) {
    case Subsystem::kElectric: return "electric";
    case Subsystem::kMechanical: return "mechanical";
    case Subsystem::kFlowchart: return "flowchart";
    case Subsystem::kSystems: return "systems";
    }
    return "";
}

struct CatalogueClass {
    std::string name;      // the class the command makes
    int layout = 0;        // the part toolbar whose button adds it
    int command = 0;       // the Add command
    std::string category;  // the main toolbar's category it is under
    Subsystem subsystem = Subsystem::kElectric;
};

// The class a catalogue command makes (its replacement's, when it has one).
inline std::string ClassOfCommand(int command)
{
    const PartCatalogue& cat = PartCatalogue::Get();
    const int row = cat.FindCommand(command);
    if (row < 0) return "";
    const PartCatalogueEntry& e = cat.GetRow(row);
    return e.replacementName ? e.replacementName : (e.className ? e.className : "");
}

inline Subsystem SubsystemOf(const std::string& name, int command)
{
    if (command >= 33900 && command <= 33949) return Subsystem::kMechanical;
    const CRuntimeClass* rc = CRuntimeClass::FromName(name.c_str());
    if (rc && PartCatalogue::IsKindOfByName("CFlowObject", rc)) return Subsystem::kFlowchart;
    if (rc && (PartCatalogue::IsKindOfByName("CSystemBlock", rc) || name.find("Sensor") != std::string::npos ||
               name.rfind("CSystem", 0) == 0))
        return Subsystem::kSystems;
    return Subsystem::kElectric;
}

namespace detail {
inline void Walk(int layout, const std::string& category, std::vector<int>& open, std::set<std::string>& seen,
                 std::vector<CatalogueClass>& out)
{
    open.push_back(layout);
    for (int id : ToolBarLayouts().Buttons(layout)) {
        const CNavigationRow* nav = nullptr;
        for (const CNavigationRow& r : NavigationTable())
            if (r.command == id) nav = &r;
        if (nav) {
            if (std::find(open.begin(), open.end(), nav->toolbar) == open.end())
                Walk(nav->toolbar, category.empty() ? CommandTip(id).toStdString() : category, open, seen, out);
            continue;
        }
        if (!IsAddPartCommand(id) || IsQuickAddCommand(id) || !CanCreatePart(id)) continue;
        const std::string name = ClassOfCommand(id);
        if (name.empty() || !seen.insert(name).second) continue;
        out.push_back({name, layout, id, category, SubsystemOf(name, id)});
    }
    open.pop_back();
}
} // namespace detail

// Every class the part toolbars offer, in the order a pupil meets them.
inline std::vector<CatalogueClass> WalkCatalogue()
{
    std::vector<CatalogueClass> out;
    std::vector<int> open;
    std::set<std::string> seen;
    detail::Walk(kMainToolBarId, "", open, seen, out);
    return out;
}

} // namespace displaycheck
