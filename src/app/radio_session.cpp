/*
 * Connects the log's band selector and the entry line's keys to the attached RadioSetup, if any.
 * Each query reads a fresh Status copy from the Radio. followDial passes the frequency through a
 * BandFollower and selects the band through LogLines. The key methods become Radio send, stop and
 * speed calls, and with no setup attached every call returns a default or does nothing.
 */
#include "app/radio_session.h"

#include "app/log_lines.h"

namespace vu {

bool RadioSession::on() const {
    return m_setup != nullptr && m_setup->link().enabled();
}

Radio::Status RadioSession::status() const {
    // Without a setup this returns a default Status: Link::Off and no frequency.
    return m_setup != nullptr ? m_setup->link().status() : Radio::Status{};
}

int RadioSession::wpm() const {
    return m_setup != nullptr ? m_setup->settings().wpm : RadioSettings{}.wpm;
}

bool RadioSession::hasReading() const {
    const Radio::Status s = status();
    return s.link == Radio::Link::Connected && s.hz.has_value();
}

bool RadioSession::inContestBand() const {
    const Radio::Status s = status();
    return s.hz && bandOfFrequency(*s.hz).has_value();
}

bool RadioSession::followDial() {
    if (m_setup == nullptr) {
        return false;
    }
    const Radio::Status s = status();
    // The follower is reset on every reading without a connection, so the first band read after
    // reconnecting is selected.
    if (s.link != Radio::Link::Connected) {
        m_follower.reset(); // once found again, the dial's band is taken
        return false;
    }
    if (!s.hz) {
        return false;
    }
    const std::optional<int> column = m_follower.follow(bandOfFrequency(*s.hz));
    // A band already selected is not selected again. Example: the operator is on "40" and the dial
    // moves into 20 m, so follow gives column 2, which is selected. Further readings on 20 m give
    // nothing, so a band then picked by hand stays.
    if (!column || *column == m_lines.bandIndex()) {
        return false;
    }
    m_lines.selectBand(*column);
    return true;
}

bool RadioSession::isRadioKey(int key, Qt::KeyboardModifiers modifiers) const {
    const auto held = Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;
    // Holding any of these modifiers, as in Shift+F1, leaves the key to the window.
    if (!on() || (modifiers & held) != 0) {
        return false;
    }
    return (key >= Qt::Key_F1 && key < Qt::Key_F1 + RadioSettings::kMessages) ||
           key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

void RadioSession::pressKey(int key, const QString& entryText) {
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + RadioSettings::kMessages) {
        sendFunctionKey(key - Qt::Key_F1, entryText);
    } else if (key == Qt::Key_Escape) {
        stopSending();
    } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        stepSpeed(key == Qt::Key_PageUp ? +1 : -1);
    }
}

void RadioSession::sendFunctionKey(int index, const QString& entryText) {
    if (m_setup == nullptr || index < 0 || index >= RadioSettings::kMessages) {
        return;
    }
    const QString& message = m_setup->settings().messages.at(index);
    // send() drops the text when the rig is not connected or when the expansion left nothing.
    m_setup->link().send(expandMessage(message, m_setup->messageValues(entryText)));
}

void RadioSession::stopSending() {
    if (m_setup != nullptr) {
        m_setup->link().stopSending();
    }
}

void RadioSession::stepSpeed(int steps) {
    if (m_setup == nullptr) {
        return;
    }
    RadioSettings settings = m_setup->settings();
    // apply() hands the speed to the worker, where configure queues a Speed job for a changed wpm,
    // and also writes the settings file.
    settings.wpm = settings.stepWpm(steps);
    m_setup->apply(settings);
}

} // namespace vu
