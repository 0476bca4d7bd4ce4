/*
 * Keeps the radio window's editable copy of the settings and derives two lists from it: the models
 * the search shows and the serial speeds offered. load must run first, because it fills the speed
 * list and builds the first model list through setSearch.
 */
#include "setup/radio_form.h"

#include "platform/rig_control.h"

#include <algorithm>

namespace vu {

void RadioForm::load(const RadioSettings& settings) {
    m_typed = settings;
    // Speed 0 leads the list so that speedText shows it as "-". A stored speed that is not in
    // kSerialSpeeds, say 300, is appended last so the list can still show it.
    m_speeds.assign({0});
    m_speeds.insert(m_speeds.end(), std::begin(kSerialSpeeds), std::end(kSerialSpeeds));
    if (std::find(m_speeds.begin(), m_speeds.end(), settings.serialSpeed) == m_speeds.end()) {
        m_speeds.push_back(settings.serialSpeed);
    }
    setSearch(QString());
}

void RadioForm::setSearch(const QString& text) {
    m_search = text;
    const QString search = text.trimmed();
    m_models.clear();
    for (const RigModel& m : rigModels()) {
        const QString item = QStringLiteral("%1 %2 (%3)").arg(m.maker, m.name).arg(m.id);
        if (m.id == m_typed.model || search.isEmpty() ||
            item.contains(search, Qt::CaseInsensitive)) {
            m_models.push_back({m.id, item});
        }
    }
    // The chosen model is listed whenever it exists, so a miss here means its id is not a known
    // model. The first listed model then becomes the chosen one, and modelRow returns 0.
    if (modelRow() < 0 && !m_models.empty()) {
        m_typed.model = m_models.front().id;
    }
}

int RadioForm::modelRow() const {
    const auto it = std::find_if(m_models.begin(), m_models.end(),
                                 [this](const RigChoice& c) { return c.id == m_typed.model; });
    return it == m_models.end() ? -1 : static_cast<int>(it - m_models.begin());
}

QString RadioForm::speedText(int speed) {
    return speed == 0 ? QStringLiteral("-") : QString::number(speed);
}

void RadioForm::setMessage(int index, const QString& text) {
    if (index >= 0 && index < RadioSettings::kMessages) {
        m_typed.messages.at(index) = text;
    }
}

RadioSettings RadioForm::settings() const {
    RadioSettings s = m_typed;
    s.port = s.port.trimmed();
    return s;
}

} // namespace vu
