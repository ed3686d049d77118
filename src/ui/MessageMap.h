#pragma once
// Per-class message maps of the library's dialogs: each class has a static
// table of entries and names its base class's map, and the dispatcher walks
// the tables from the most derived class to CBaseDialog.
#include <windows.h>

#include <cstdint>

class CBaseDialog;
struct MessageMap;

// How a handler is called.
enum MessageMapSignature : uint32_t {
    SigVoid = 0,           // handler()
    SigWParamLParam = 1,   // handler(wParam, lParam)
    SigResult = 2,         // DWLP_MSGRESULT = handler(wParam, lParam)
    SigWParamXY = 3,       // handler(wParam, LOWORD(lParam), HIWORD(lParam))
    SigWParamContinue = 4, // handler(wParam), then the search goes on
};

// WM_COMMAND notification codes used by the tables (0 matches any).
constexpr uint32_t kAnyCode = 0;
constexpr uint32_t kAnyId = 0;

using MapGetter = const MessageMap* (*)();

// The handler of an entry, one member per signature.
union MapHandler {
    void (CBaseDialog::*plain)();                          // SigVoid
    void (CBaseDialog::*wParamLParam)(WPARAM, LPARAM);     // SigWParamLParam
    LRESULT (CBaseDialog::*result)(WPARAM, LPARAM);        // SigResult
    void (CBaseDialog::*wParamXY)(WPARAM, int, int);       // SigWParamXY
    void (CBaseDialog::*wParam)(WPARAM);                   // SigWParamContinue
};

struct MessageMapEntry {
    uint32_t message = 0;
    uint32_t code = 0;     // WM_COMMAND: must equal HIWORD(wParam) unless 0
    uint32_t id = 0;       // must equal LOWORD(wParam) unless 0
    uint32_t lastId = 0;   // equal to id; not consulted
    MessageMapSignature signature = SigVoid;
    MapHandler handler = {nullptr}; // null ends the table

    bool HasHandler() const
    {
        switch (signature) {
        case SigWParamLParam: return handler.wParamLParam != nullptr;
        case SigResult: return handler.result != nullptr;
        case SigWParamXY: return handler.wParamXY != nullptr;
        case SigWParamContinue: return handler.wParam != nullptr;
        default: return handler.plain != nullptr;
        }
    }
};

struct MessageMap {
    MapGetter base;                 // the direct base class's map, or null
    const MessageMapEntry* entries; // ends with an entry without handler
};

namespace qmc::ui {

// Typed builders of table rows; D is the class that owns the handler.
template <class D>
MessageMapEntry Command(uint32_t id, uint32_t code, void (D::*fn)())
{
    MessageMapEntry e{WM_COMMAND, code, id, id, SigVoid};
    e.handler.plain = static_cast<void (CBaseDialog::*)()>(fn);
    return e;
}
template <class D>
MessageMapEntry Command(uint32_t id, void (D::*fn)())
{
    return Command(id, kAnyCode, fn);
}
template <class D>
MessageMapEntry Message(uint32_t message, void (D::*fn)(WPARAM, LPARAM))
{
    MessageMapEntry e{message, 0, 0, 0, SigWParamLParam};
    e.handler.wParamLParam = static_cast<void (CBaseDialog::*)(WPARAM, LPARAM)>(fn);
    return e;
}
template <class D>
MessageMapEntry MessageResult(uint32_t message, LRESULT (D::*fn)(WPARAM, LPARAM))
{
    MessageMapEntry e{message, 0, 0, 0, SigResult};
    e.handler.result = static_cast<LRESULT (CBaseDialog::*)(WPARAM, LPARAM)>(fn);
    return e;
}
template <class D>
MessageMapEntry MessageXY(uint32_t message, void (D::*fn)(WPARAM, int, int))
{
    MessageMapEntry e{message, 0, 0, 0, SigWParamXY};
    e.handler.wParamXY = static_cast<void (CBaseDialog::*)(WPARAM, int, int)>(fn);
    return e;
}
template <class D>
MessageMapEntry MessageContinue(uint32_t message, void (D::*fn)(WPARAM))
{
    MessageMapEntry e{message, 0, 0, 0, SigWParamContinue};
    e.handler.wParam = static_cast<void (CBaseDialog::*)(WPARAM)>(fn);
    return e;
}

} // namespace qmc::ui

// In a class body: the class's own map and the virtual getter.
#define QMC_DECLARE_MESSAGE_MAP()                                                                  \
public:                                                                                            \
    static const MessageMap* ClassMessageMap();                                                    \
    const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }

// In the class's .cpp: its entries (none is fine) chained to Base's map.
#define QMC_MESSAGE_MAP(Class, Base, ...)                                                           \
    const MessageMap* Class::ClassMessageMap()                                                     \
    {                                                                                              \
        using namespace qmc::ui;                                                                   \
        static const MessageMapEntry entries[] = {__VA_ARGS__ __VA_OPT__(, ) MessageMapEntry{}};  \
        static const MessageMap map{&Base::ClassMessageMap, entries};                              \
        return &map;                                                                               \
    }
