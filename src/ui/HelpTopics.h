#pragma once

#include <QString>

#include <span>

namespace ui {

// Where each Help button opens the help. A topic with a number opens the
// section "topicN"; one without (number 0) opens the section named after the
// window that asks, which the help finds by that window's objectName.
enum class HelpTopic {
    Contents,
    CreateFile,
    Departments,
    FindKey,
    KeysByUsers,
    KeyIssueChart, // also Doors by Key
    MainWindow,
    Pinning,       // the pinning chart and its printing
    PinSizes,
    CompanyInfo,
    ChangePassword,
    Permissions,
    Doors,
    History,
    KeyUsers,
};

struct HelpTopicEntry {
    HelpTopic topic;
    int number;         // what the help service is called with
    const char* anchor; // the section it opens
};

// Every topic, once.
std::span<const HelpTopicEntry> helpTopics();
int helpTopicNumber(HelpTopic topic);
QString helpTopicAnchor(HelpTopic topic);

} // namespace ui
