// XML events for the core's readers, without an XML library: from a list of events, or
// from a line of tags as a test writes them ("<s:Body><x>1</x><y/></s:Body>"), prefixes
// dropped and attributes passed over. No entities, comments or declarations; whether the
// tags match is the reader's to judge. The fuzzers take their XML seeds through it too.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "upnp/XmlEvents.h"

namespace quorvel::test {

class TScriptedXml final : public IXmlEvents {
public:
    explicit TScriptedXml(std::vector<TXmlEvent> events) : events_(std::move(events)) {}

    static std::vector<TXmlEvent> Tags(const std::string& xml) {
        using TKind = TXmlEvent::TKind;
        std::vector<TXmlEvent> events;
        for (std::size_t at = 0; at < xml.size();) {
            if (xml[at] != '<') {
                const std::size_t end = xml.find('<', at);
                events.push_back({TKind::Text, {}, xml.substr(at, end - at)});
                at = end == std::string::npos ? xml.size() : end;
                continue;
            }
            const std::size_t end = xml.find('>', at);
            if (end == std::string::npos) {
                events.push_back({TKind::Error, {}, {}});  // a tag without end
                return events;
            }
            std::string tag = xml.substr(at + 1, end - at - 1);
            at = end + 1;
            const bool closing = !tag.empty() && tag[0] == '/';
            const bool empty = !closing && !tag.empty() && tag.back() == '/';
            if (closing) tag.erase(0, 1);
            if (empty) tag.pop_back();
            std::string name = tag.substr(0, tag.find(' '));
            if (name.find(':') != std::string::npos) name.erase(0, name.find(':') + 1);
            events.push_back({closing ? TKind::End : TKind::Start, name, {}});
            if (empty) events.push_back({TKind::End, name, {}});
        }
        events.push_back({TKind::Done, {}, {}});
        return events;
    }

    TXmlEvent Next() override { return next_ < events_.size() ? events_[next_++] : TXmlEvent{}; }

private:
    std::vector<TXmlEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace quorvel::test
