#pragma once

#include "app/radio.h"

#include <QString>

namespace vu {

class LogLines;

// The radio seen from the log: the band follows the dial, a function key sends its message, Esc
// stops the Morse and Page Up / Page Down step the keyer speed. Without a transceiver attached,
// or while it is off, it does nothing and lets every key be.
class RadioSession {
public:
    explicit RadioSession(LogLines& lines) : m_lines(lines) {}

    // The transceiver the program keeps (null: none, as in the command-line tool).
    void attach(RadioSetup* setup) { m_setup = setup; }
    // The radio's worker, whose `changed` signal tells of a new reading; null without one.
    [[nodiscard]] Radio* link() { return m_setup != nullptr ? &m_setup->link() : nullptr; }
    // Whether the radio is on (its labels are shown, its keys are its own).
    [[nodiscard]] bool on() const;
    [[nodiscard]] Radio::Status status() const;
    // The keyer speed in force, in words a minute.
    [[nodiscard]] int wpm() const;
    // Whether the dial is read now (connected, a frequency known): following it is a command.
    [[nodiscard]] bool hasReading() const;
    // Whether the frequency read lies in one of the contest's bands.
    [[nodiscard]] bool inContestBand() const;

    // A new reading or status: when the dial moved into another contest band, that band is
    // selected, as a click on the band selector does (true). The band the operator picked by
    // hand stays while the dial rests; a lost link makes the next reading's band taken.
    bool followDial();
    // After a reload took the band of the log's last line: the dial's band is taken again at the
    // next reading.
    void forgetDial() { m_follower.reset(); }

    // Whether a key pressed in the entry line is the radio's: F1 to F8, Esc, Page Up and Page
    // Down without Shift, Ctrl, Alt or Meta, while the radio is on.
    [[nodiscard]] bool isRadioKey(int key, Qt::KeyboardModifiers modifiers) const;
    // Runs a key isRadioKey accepts, with this text in the quick-entry field. Throws AppError
    // when the new speed cannot be kept in the settings file (the radio has taken it).
    void pressKey(int key, const QString& entryText);

    // Sends the message of function key `index` (0 for F1), its macros expanded.
    void sendFunctionKey(int index, const QString& entryText);
    // Stops the Morse being sent and drops what is queued.
    void stopSending();
    // Moves the keyer speed by `steps` Page Up presses (negative: Page Down) and keeps it.
    void stepSpeed(int steps);

private:
    LogLines& m_lines;
    RadioSetup* m_setup = nullptr;
    BandFollower m_follower;
};

} // namespace vu
