/*
 * Turns XmlLite's pull parser into a simple stream of start, text and end events. ReadXml creates
 * and restricts a reader, attaches the document as a memory stream, then runs the caller's
 * function over the events. Setup failures are returned before that function runs; a parse error
 * met later reaches it only as an event, so its own return value must report it. The event source
 * lives on ReadXml's stack and must not be kept after the call.
 */
#include "win32/XmlLite.h"

#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <utility>

#include "base/ComPtr.h"
#include "base/SystemLibrary.h"
#include "base/Text.h"

namespace quorvel {

namespace {

using TCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using TKind = TXmlEvent::TKind;

// From the system folder only, at first use; the DLL stays loaded for the process.
TCreateXmlReader CreateXmlReaderFunction() {
    // Looked up once: a null result is kept too, so later calls don't try again.
    static const auto function = SystemFunction<TCreateXmlReader>(L"xmllite.dll", "CreateXmlReader");
    return function;
}

// Borrows the reader, which ReadXml keeps alive for longer. Once over_ is set, by the end or a
// failure, the reader is not touched again.
class TXmlLiteEvents final : public IXmlEvents {
public:
    explicit TXmlLiteEvents(IXmlReader* reader) : reader_(reader) {}

    TXmlEvent Next() override {
        if (over_) return {};
        // The owed end goes out before reading on: <a/><b> gives Start a, End a, Start b.
        if (emptyEnds_) {
            emptyEnds_ = false;
            return {TKind::End, std::move(emptyName_), {}};
        }
        for (;;) {
            XmlNodeType type = XmlNodeType_None;
            const HRESULT result = reader_->Read(&type);
            // S_FALSE marks the end of input and is a success code, so SUCCEEDED could not tell it
            // from a node.
            if (result == S_FALSE) {
                over_ = true;
                return {TKind::Done, {}, {}};
            }
            if (result != S_OK) return Fail();
            switch (type) {
                case XmlNodeType_Element: {
                    const wchar_t* name = nullptr;
                    UINT length = 0;
                    if (FAILED(reader_->GetLocalName(&name, &length))) return Fail();
                    // Copied at once, because the reader's pointer is good only until it moves on.
                    // The local name drops any prefix: s:Body arrives as Body.
                    TXmlEvent start{TKind::Start, Narrow(std::wstring_view(name, length)), {}};
                    // An empty element has no end of its own.
                    if (reader_->IsEmptyElement()) {
                        emptyEnds_ = true;
                        emptyName_ = start.Name;
                    }
                    return start;
                }
                case XmlNodeType_EndElement: {
                    const wchar_t* name = nullptr;
                    UINT length = 0;
                    if (FAILED(reader_->GetLocalName(&name, &length))) return Fail();
                    return {TKind::End, Narrow(std::wstring_view(name, length)), {}};
                }
                // Adjacent text and CDATA arrive as separate events, so one element's content may
                // come in pieces.
                case XmlNodeType_Text:
                case XmlNodeType_CDATA: {
                    const wchar_t* value = nullptr;
                    UINT length = 0;
                    if (FAILED(reader_->GetValue(&value, &length))) return Fail();
                    return {TKind::Text, {}, Narrow(std::wstring_view(value, length))};
                }
                default:
                    break;  // declarations, comments, processing instructions, blanks
            }
        }
    }

private:
    // Makes a failure final: this and later calls give a default event, while a proper end gives
    // Done first.
    TXmlEvent Fail() {
        over_ = true;
        return {};
    }

    IXmlReader* reader_;
    bool over_ = false;
    bool emptyEnds_ = false;  // the element just begun is empty: its end comes next
    std::string emptyName_;
};

}  // namespace

TXmlRead ReadXml(const std::string& xml, const std::function<TXmlRead(IXmlEvents&)>& read) {
    const TCreateXmlReader create = CreateXmlReaderFunction();
    if (create == nullptr) return TXmlRead::NoReader;
    TComPtr<IXmlReader> reader;
    if (FAILED(create(__uuidof(IXmlReader), reader.Out(), nullptr))) return TXmlRead::NoReader;
    // A DTD could pull entities without end: a reader that cannot refuse it is not used.
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit))) return TXmlRead::NoReader;
    // The core's readers hold the depth anyway.
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth);
    TComPtr<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size())));
    if (stream.Get() == nullptr || FAILED(reader->SetInput(stream.Get()))) return TXmlRead::NotXml;
    TXmlLiteEvents events(reader.Get());
    return read(events);
}

}  // namespace quorvel
