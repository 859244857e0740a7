// The mechanism toolbar buttons' pictures: every button of the three
// mechanism layouts must read as clearly as its neighbours at the size a
// toolbar shows it (scripts/contact_sheet.sh draws them for a person to
// look at).
#include "mechanism_icons.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace mechicons;

TEST(MechanismIcons, EveryButtonHasAPicture)
{
    for (int id : MechanismButtons()) EXPECT_FALSE(CommandIcon(id).isNull()) << id;
}

// The pulley and the rack draw tall or long parts: scaled down whole to a
// button they left a few faint lines.  Their buttons carry at least half
// the strong ink of a typical mechanism button.
TEST(MechanismIcons, PulleyAndRackReadAsClearlyAsTheOthers)
{
    std::vector<int> ink;
    for (int id : MechanismButtons())
        if (id != kPulley && id != kRackPin) ink.push_back(StrongInk(IconOnWhite(id)));
    ASSERT_GE(ink.size(), 6u);
    std::sort(ink.begin(), ink.end());
    const int median = ink[ink.size() / 2];
    EXPECT_GE(StrongInk(IconOnWhite(kPulley)) * 2, median);
    EXPECT_GE(StrongInk(IconOnWhite(kRackPin)) * 2, median);
}

} // namespace
