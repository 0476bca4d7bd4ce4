/*
 * Checks RadioForm, which holds the radio settings while they are being edited. It keeps a model
 * list filtered by a search text, the chosen model's row, a serial-speed list and the fields that
 * settings() folds back into a RadioSettings. load resets everything from stored settings, the
 * setters stand for the window's controls, and models() and modelRow() are read again after each
 * change.
 */
#include "setup/radio_form.h"

#include "platform/rig_control.h"

#include <gtest/gtest.h>

namespace vu {
namespace {

// True when the form's current filtered list holds the model with this id.
bool lists(const RadioForm& form, int id) {
    return std::any_of(form.models().begin(), form.models().end(),
                       [id](const RigChoice& c) { return c.id == id; });
}

TEST(RadioForm, TheSearchListsTheModelsHoldingItAndAlwaysTheChosenOne) {
    RadioForm form;
    // Default settings choose kRigModelNetRigctl. With no search, every entry of rigModels() is
    // listed.
    form.load(RadioSettings{}); // the network client chosen
    EXPECT_EQ(form.models().size(), rigModels().size());
    EXPECT_EQ(form.models().at(form.modelRow()).id, kRigModelNetRigctl);

    struct Case {
        const char* search;
        bool everyOneHoldsIt;
    };
    // The search is trimmed and matched without regard to case against each choice's text. An
    // empty search lists everything. The chosen model stays listed and selected even when its text
    // does not match.
    const Case cases[] = {{"dummy", true},
                          {"  DUMMY ", true},
                          {"(1)", true},
                          {"no such rig at all", false},
                          {"", false}};
    for (const Case& c : cases) {
        form.setSearch(QString::fromLatin1(c.search));
        EXPECT_TRUE(lists(form, kRigModelNetRigctl)) << c.search; // the chosen one stays
        EXPECT_EQ(form.models().at(form.modelRow()).id, kRigModelNetRigctl) << c.search;
        const QString search = QString::fromLatin1(c.search).trimmed();
        for (const RigChoice& choice : form.models()) {
            // The invariant for every listed entry: either the search is empty, or the entry is
            // the chosen model, or its text holds the search.
            EXPECT_TRUE(search.isEmpty() || choice.id == kRigModelNetRigctl ||
                        choice.text.contains(search, Qt::CaseInsensitive))
                << choice.text.toStdString();
        }
        if (c.everyOneHoldsIt) {
            EXPECT_TRUE(lists(form, kRigModelDummy)) << c.search;
        }
    }
    form.setSearch(QStringLiteral("no such rig at all"));
    // A search that matches nothing leaves only the chosen model, hence size 1.
    EXPECT_EQ(form.models().size(), 1u);
    form.setSearch(QString());
    EXPECT_EQ(form.models().size(), rigModels().size());
}

TEST(RadioForm, AModelTheListDoesNotKnowGivesWayToTheFirstListed) {
    RadioSettings s;
    // -42 is not an id in rigModels(), so the row falls back to 0 and settings() reports the first
    // model's id.
    s.model = -42;
    RadioForm form;
    form.load(s);
    EXPECT_EQ(form.modelRow(), 0);
    EXPECT_EQ(form.settings().model, rigModels().front().id);
}

TEST(RadioForm, TheSpeedsOfferTheModelsOwnTheListAndTheSettingsOwn) {
    RadioSettings s;
    RadioForm form;
    form.load(s);
    // The list is 0 (shown as "-") followed by kSerialSpeeds. A stored speed outside the list,
    // 14400, is appended at the end. Loading 4800 brings the size back to kSerialSpeeds + 1, so
    // each load rebuilds the list instead of adding to it.
    EXPECT_EQ(form.serialSpeeds().front(), 0);
    EXPECT_EQ(form.serialSpeeds().size(), std::size(RadioForm::kSerialSpeeds) + 1);
    EXPECT_EQ(RadioForm::speedText(0), QStringLiteral("-"));
    EXPECT_EQ(RadioForm::speedText(9600), QStringLiteral("9600"));
    s.serialSpeed = 14400;
    form.load(s);
    EXPECT_EQ(form.serialSpeeds().back(), 14400);
    s.serialSpeed = 4800;
    form.load(s);
    EXPECT_EQ(form.serialSpeeds().size(), std::size(RadioForm::kSerialSpeeds) + 1);
}

TEST(RadioForm, TheFieldsGiveTheSettingsThePortWithoutBlanks) {
    RadioForm form;
    form.load(RadioSettings{});
    form.setSearch(QStringLiteral("dummy"));
    form.chooseModel(kRigModelDummy);
    form.setEnabled(true);
    // The port is trimmed when it reaches settings(). Message index kMessages is one past the last
    // message and is ignored.
    form.setPort(QStringLiteral("  /dev/ttyUSB0 "));
    form.setSerialSpeed(9600);
    form.setWpm(30);
    form.setCutNumbers(true);
    form.setMessage(0, QStringLiteral("CQ TEST {MYCALL}"));
    form.setMessage(RadioSettings::kMessages, QStringLiteral("ignored"));
    RadioSettings expected;
    expected.enabled = true;
    expected.model = kRigModelDummy;
    expected.port = QStringLiteral("/dev/ttyUSB0");
    expected.serialSpeed = 9600;
    expected.wpm = 30;
    expected.cutNumbers = true;
    expected.messages.at(0) = QStringLiteral("CQ TEST {MYCALL}");
    // The whole RadioSettings is compared, so a change in any field other than the ones set above
    // would fail here.
    EXPECT_EQ(form.settings(), expected);
    // A new load forgets what was typed.
    form.load(RadioSettings{});
    EXPECT_EQ(form.settings(), RadioSettings{});
}

} // namespace
} // namespace vu
