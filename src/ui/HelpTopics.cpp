/*
 * Maps each HelpTopic to the number the help is called with and the anchor of the section it
 * opens, using one constant table searched linearly. Topics numbered 0 rely on the asking window's
 * name instead of a number.
 */
#include "ui/HelpTopics.h"

#include <array>

namespace ui {
namespace {

constexpr std::array topics{
    HelpTopicEntry{HelpTopic::Contents, 10, "topic10"},
    HelpTopicEntry{HelpTopic::CreateFile, 70, "topic70"},
    HelpTopicEntry{HelpTopic::Departments, 80, "topic80"},
    HelpTopicEntry{HelpTopic::FindKey, 110, "topic110"},
    HelpTopicEntry{HelpTopic::KeysByUsers, 150, "topic150"},
    HelpTopicEntry{HelpTopic::KeyIssueChart, 160, "topic160"},
    HelpTopicEntry{HelpTopic::MainWindow, 210, "topic210"},
    HelpTopicEntry{HelpTopic::Pinning, 300, "topic300"},
    HelpTopicEntry{HelpTopic::PinSizes, 370, "topic370"},
    HelpTopicEntry{HelpTopic::CompanyInfo, 0, "frmCompanyInfo"},
    HelpTopicEntry{HelpTopic::ChangePassword, 0, "frmChangePassword"},
    HelpTopicEntry{HelpTopic::Permissions, 0, "frmPermissions"},
    HelpTopicEntry{HelpTopic::Doors, 0, "frmDoors"},
    HelpTopicEntry{HelpTopic::KeyUsers, 0, "frmKeyUsers"},
    HelpTopicEntry{HelpTopic::History, 0, "frmHistory"},
};

const HelpTopicEntry& entryOf(HelpTopic topic)
{
    for (const HelpTopicEntry& e : topics)
        if (e.topic == topic)
            return e;
    // A topic missing from the table falls back to the first entry, Contents, with number 10 and
    // anchor topic10.
    return topics.front();
}

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const HelpTopicEntry> helpTopics() { return topics; }

int helpTopicNumber(HelpTopic topic) { return entryOf(topic).number; }

QString helpTopicAnchor(HelpTopic topic) { return QString::fromLatin1(entryOf(topic).anchor); }

} // namespace ui
