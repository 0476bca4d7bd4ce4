#pragma once

#include "setup/radio_settings.h"

#include <QString>
#include <vector>

namespace vu {

// A transceiver model as the radio window lists it: "maker name (id)".
struct RigChoice {
    int id = 0;
    QString text;
    bool operator==(const RigChoice&) const = default;
};

// The radio window's rules: which models the search lists, the serial speeds offered, and the
// settings its fields give. It edits a copy of the settings in force; OK hands them on.
class RadioForm {
public:
    // The serial speeds of the list; 0 stands for the model's own.
    static constexpr int kSerialSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

    // Takes the settings in force: the fields show them, the search is empty, every model listed.
    void load(const RadioSettings& settings);
    // The search field: lists the models whose maker, name or number holds the text (any case,
    // blanks around it ignored), and the chosen one always. When the chosen one is not a model
    // at all, the first listed is chosen.
    void setSearch(const QString& text);
    [[nodiscard]] const QString& search() const { return m_search; }
    [[nodiscard]] const std::vector<RigChoice>& models() const { return m_models; }
    // The chosen model's row in models(); -1 when nothing is listed.
    [[nodiscard]] int modelRow() const;
    void chooseModel(int id) { m_typed.model = id; }

    // The serial speeds offered: 0 ("-"), the list, and the settings' own when it is not in it.
    [[nodiscard]] const std::vector<int>& serialSpeeds() const { return m_speeds; }
    // What the speed list shows for a speed.
    [[nodiscard]] static QString speedText(int speed);

    void setEnabled(bool on) { m_typed.enabled = on; }
    void setPort(const QString& port) { m_typed.port = port; }
    void setSerialSpeed(int speed) { m_typed.serialSpeed = speed; }
    void setWpm(int wpm) { m_typed.wpm = wpm; }
    void setCutNumbers(bool cut) { m_typed.cutNumbers = cut; }
    void setMessage(int index, const QString& text);

    // The settings the fields give: the port without blanks around it.
    [[nodiscard]] RadioSettings settings() const;

private:
    RadioSettings m_typed;
    QString m_search;
    std::vector<RigChoice> m_models;
    std::vector<int> m_speeds;
};

} // namespace vu
