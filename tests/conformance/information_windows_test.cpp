// The information windows on every back end: frames, where each control
// stands, its text, hint and face, Tab order, the keys, the links and what a
// screen reader is told, read back from what the back end shows and checked
// against each window's own table of controls.

#include "tests/conformance/UserInput.h"

#include "tests/conformance/AccessibleWays.h"
#include "tests/support/DesignedRows.h"
#include "tests/support/InformationWindows.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/WindowFakes.h"
#include "ui/Unit1.h"
#include "ui/info/FixedAddresses.h"
#include "ui/info/PaymentAddress.h"
#include "ui/info/Unit2.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Window = InfoWindow;

const char *NameOf(Window window) {
    switch (window) {
    case Window::Notes:
        return "usage notes";
    case Window::About:
        return "about";
    case Window::Contribution:
        return "contribution";
    }
    return "";
}

// The button that has the focus when the window opens.
const TControl *FirstFocus(const TForm &form) {
    if (const auto *notes = dynamic_cast<const TForm2 *>(&form)) {
        return notes->Button1;
    }
    if (const auto *about = dynamic_cast<const TForm3 *>(&form)) {
        return about->Button2;
    }
    return dynamic_cast<const TForm4 &>(form).Button1;
}

// The push buttons in the order of the window's table.
std::vector<const TControl *> ButtonsOf(const TForm &form) {
    std::vector<const TControl *> buttons;
    for (const DesignedRow &row : DesignedRowsOf(form)) {
        if (dynamic_cast<const TButton *>(row.control) != nullptr) {
            buttons.push_back(row.control);
        }
    }
    return buttons;
}

// Where a control stands once the window has placed it.
enum class Place {
    Designed,   // at its designed left and top
    AfterLabel, // at its designed top; right of its designed left only as far as its label needs
    NextLine,   // at its designed left, on the line after the sentence it continues
    AfterWord,  // right after the last word of the sentence it ends
};

// The controls the window moves to follow the text they belong to.
Place PlaceOf(const TControl &control) {
    const TForm &form = control.Form();
    if (const auto *notes = dynamic_cast<const TForm2 *>(&form)) {
        return &control == notes->StaticText8 ? Place::NextLine : Place::Designed;
    }
    if (const auto *about = dynamic_cast<const TForm3 *>(&form)) {
        return &control == about->Label6 || &control == about->Label7 ? Place::AfterLabel : Place::Designed;
    }
    return &control == dynamic_cast<const TForm4 &>(form).StaticText5 ? Place::AfterWord : Place::Designed;
}

// The name a screen reader gives the donation picture: the word it shows.
constexpr const char *kDonatePictureName = "DONATE";

std::string PaymentPage() {
    return PaymentAddress({.host = kPaymentHost, .payee = kPayeeMail, .website = kWebsite});
}

// One information window without an owner, for a test of its own.
class InformationWindow : public testing::TestWithParam<Window> {
protected:
    void SetUp() override { form.reset(CreateInfoWindow(GetParam(), nullptr, services)); }
    void TearDown() override {
        form.reset();
        ProcessEvents();
    }
    FakeServices services;
    RecordingShell &shell = services.shell;
    std::unique_ptr<TForm> form;
};

std::string RowName(const testing::TestParamInfo<Window> &info) {
    std::string name = NameOf(info.param);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Each, InformationWindow,
                         testing::Values(Window::Notes, Window::About, Window::Contribution), RowName);

// ---- The frames ----

// The caption and the client size are typed here, not read from the windows,
// so that a window defined wrong as a whole still shows.
struct FrameRow {
    Window window;
    const char *caption;
    int clientWidth;
    int clientHeight;
    bool minimizable;
};

constexpr FrameRow kFrames[] = {
    {Window::Notes, "Brevora Lite v. 1.03 Usage Notes", 466, 456, false},
    {Window::About, "About Brevora Lite v. 1.03", 411, 283, true},
    {Window::Contribution, "Help support us by making a donation.", 387, 275, false},
};

TEST(InformationWindows, FramesAreTheDesignedOnes) {
    for (const FrameRow &row : kFrames) {
        SCOPED_TRACE(NameOf(row.window));
        FakeServices services;
        const std::unique_ptr<TForm> form(CreateInfoWindow(row.window, nullptr, services));
        const ShownWindow shown = ShownWindowOf(*form);
        EXPECT_EQ(shown.Caption, row.caption);
        const TSize screen = ScreenSize();
        if (row.clientWidth + shown.OuterWidth - shown.ClientWidth <= screen.Width &&
            row.clientHeight + shown.OuterHeight - shown.ClientHeight <= screen.Height) {
            EXPECT_EQ(shown.ClientWidth, row.clientWidth);
            EXPECT_EQ(shown.ClientHeight, row.clientHeight);
        } else { // the window system may hold a window to the screen
            EXPECT_LE(shown.ClientWidth, row.clientWidth);
            EXPECT_LE(shown.ClientHeight, row.clientHeight);
        }
        EXPECT_FALSE(shown.Resizable);
        EXPECT_FALSE(shown.Maximizable);
        EXPECT_EQ(shown.Minimizable, row.minimizable);
    }
}

// ---- The controls as designed ----

// Every control where its window's table, and the text it follows, place
// it, as large as designed: fixed boxes exactly (their room for the text is
// EveryDesignedTextFitsItsBox's).
TEST_P(InformationWindow, EveryControlStandsWhereDesigned) {
    SCOPED_TRACE("at scale " + std::to_string(DrawingScale()));
    const std::vector<DesignedRow> rows = DesignedRowsOf(*form);
    ASSERT_FALSE(rows.empty());
    for (const DesignedRow &row : rows) {
        SCOPED_TRACE(row.name);
        const TRect shown = ShownBoxOf(*row.control);
        const TRect &box = row.box;
        const Place place = PlaceOf(*row.control);
        switch (place) {
        case Place::Designed:
            EXPECT_EQ(shown.Left, box.Left);
            EXPECT_EQ(shown.Top, box.Top);
            break;
        case Place::AfterLabel:
            EXPECT_EQ(shown.Top, box.Top);
            EXPECT_GE(shown.Left, box.Left);
            break;
        case Place::NextLine:
            EXPECT_EQ(shown.Left, box.Left);
            break;
        case Place::AfterWord:
            break;
        }
        if (row.autoSize) {
            continue;
        }
        if (place == Place::Designed) {
            EXPECT_EQ(shown.Width, box.Width);
            EXPECT_EQ(shown.Height, box.Height);
        } else { // as high as designed, reaching as far as the sentence it continues
            EXPECT_EQ(shown.Height, box.Height);
            EXPECT_GE(shown.Width, box.Width);
        }
    }
}

// Texts and access letters as the table words them, each control's hint and
// nothing else, in the designed weight and slant, none underlined.
TEST_P(InformationWindow, TextsHintsAndFacesAreTheDesignedOnes) {
    for (const DesignedRow &row : DesignedRowsOf(*form)) {
        SCOPED_TRACE(row.name);
        const ShownControl shown = ShownControlOf(*row.control);
        EXPECT_EQ(shown.Hint, row.hint != nullptr ? row.hint : "");
        if (dynamic_cast<const TImage *>(row.control) != nullptr) {
            continue;
        }
        EXPECT_EQ(shown.Text, row.text);
        EXPECT_FALSE(shown.Text.empty());
        const ShownFont font = ShownFontOf(*row.control);
        EXPECT_EQ(font.Bold, row.look.Bold) << font.Face;
        EXPECT_EQ(font.Italic, row.look.Italic) << font.Face;
        EXPECT_FALSE(font.Underline) << font.Face;
    }
}

// ---- The keyboard ----

// Only the push buttons take the focus: Tab and Shift+Tab go round them in
// the order of the table, from the one the window gives the focus.
TEST_P(InformationWindow, TabGoesRoundTheButtonsInTheDesignedOrder) {
    ShowActive(*form);
    const std::vector<const TControl *> buttons = ButtonsOf(*form);
    ASSERT_FALSE(buttons.empty());
    const TControl *first = FirstFocus(*form);
    ASSERT_EQ(form->FocusedControl(), first);
    const auto at =
        static_cast<std::size_t>(std::find(buttons.begin(), buttons.end(), first) - buttons.begin());
    ASSERT_LT(at, buttons.size());
    for (const TKey key : {TKey::Tab, TKey::ShiftTab}) {
        SCOPED_TRACE(key == TKey::Tab ? "Tab" : "Shift+Tab");
        std::vector<std::string> visited;
        std::vector<std::string> designed;
        for (std::size_t step = 1; step <= 2 * buttons.size(); ++step) {
            PressKey(*form, key);
            const TControl *focused = form->FocusedControl();
            visited.push_back(focused != nullptr ? focused->Name() : "none");
            const std::size_t next = key == TKey::Tab ? (at + step) % buttons.size()
                                                      : (at + 2 * buttons.size() - step) % buttons.size();
            designed.push_back(buttons[next]->Name());
        }
        EXPECT_EQ(visited, designed);
    }
    form->Hide();
}

// Shows `form` modally, as the main window's commands do, and runs `inside`
// once its modal loop runs and the window is active. Whether the window was
// still open once `inside` returned; a window left open is closed then.
bool OpenAfter(TForm &form, const std::function<void()> &inside) {
    struct State {
        bool returned = false;
        bool open = false;
    };
    const auto state = std::make_shared<State>();
    Application->Post([state, &form, &inside] {
        ShowActive(form);
        inside();
        // Runs in the modal loop only while the window is open.
        Application->Post([state, &form] {
            if (!state->returned) {
                state->open = true;
                form.Close();
            }
        });
    });
    form.ShowModal();
    state->returned = true;
    ProcessEvents(); // what was posted after the window closed
    return state->open;
}

// A key, or a letter with or without Alt.
struct Press {
    TKey key = TKey::Enter;
    char letter = 0;
    bool alt = false;
};

constexpr Press Key(TKey key) {
    return {.key = key};
}

constexpr Press Letter(char letter, bool alt = false) {
    return {.letter = letter, .alt = alt};
}

struct KeysRow {
    const char *name;
    Window window;
    std::vector<Press> keys;
    bool closes;
};

const KeysRow kKeys[] = {
    {"notes: Enter", Window::Notes, {Key(TKey::Enter)}, true},
    {"notes: keypad Enter", Window::Notes, {Key(TKey::KeypadEnter)}, true},
    {"notes: Space", Window::Notes, {Key(TKey::Space)}, true},
    {"notes: O", Window::Notes, {Letter('o')}, true},
    {"notes: Alt+O", Window::Notes, {Letter('o', true)}, true},
    {"notes: Tab stays, Enter", Window::Notes, {Key(TKey::Tab), Key(TKey::Enter)}, true},
    {"notes: Escape", Window::Notes, {Key(TKey::Escape)}, false},
    {"about: Escape", Window::About, {Key(TKey::Escape)}, false},
    {"about: O", Window::About, {Letter('o')}, true},
    {"about: Alt+O", Window::About, {Letter('o', true)}, true},
    {"about: Tab, Enter", Window::About, {Key(TKey::Tab), Key(TKey::Enter)}, true},
    {"about: Tab, Space", Window::About, {Key(TKey::Tab), Key(TKey::Space)}, true},
    {"about: a letter of no button", Window::About, {Letter('x')}, false},
    {"contribution: Enter", Window::Contribution, {Key(TKey::Enter)}, true},
    {"contribution: Space", Window::Contribution, {Key(TKey::Space)}, true},
    {"contribution: C", Window::Contribution, {Letter('c')}, true},
    {"contribution: Alt+C", Window::Contribution, {Letter('c', true)}, true},
    {"contribution: Escape", Window::Contribution, {Key(TKey::Escape)}, false},
};

// Enter, Space and the access letters press a button that closes the
// window; Escape and a letter of no button do nothing. Closed, the window
// is let go of: its global is cleared.
TEST(InformationWindows, KeysCloseTheWindowOrNot) {
    for (const KeysRow &row : kKeys) {
        SCOPED_TRACE(row.name);
        FakeServices services;
        RecordingShell &shell = services.shell;
        TForm &form = *CreateInfoWindow(row.window, nullptr, services);
        const bool open = OpenAfter(form, [&] {
            EXPECT_EQ(form.FocusedControl(), FirstFocus(form));
            for (const Press &press : row.keys) {
                if (press.letter != 0) {
                    PressLetter(form, press.letter, press.alt);
                } else {
                    PressKey(form, press.key);
                }
            }
        });
        EXPECT_EQ(!open, row.closes);
        EXPECT_TRUE(shell.calls.empty());
        EXPECT_EQ(GlobalInfoWindow(row.window), nullptr);
    }
}

// ---- The links ----

// A click on a link opens its address over the window, which stays open
// with the focus where it was; each click opens it again.
TEST(InformationWindows, LinksOpenTheirAddressesAndKeepTheWindow) {
    FakeServices services;
    RecordingShell &shell = services.shell;
    auto &about = static_cast<TForm3 &>(*CreateInfoWindow(Window::About, nullptr, services));
    (void)OpenAfter(about, [&] {
        ClickControl(*about.Label6);
        ClickControl(*about.Label7);
        EXPECT_TRUE(about.Visible());
        EXPECT_EQ(about.FocusedControl(), about.Button2);
        ASSERT_EQ(shell.calls.size(), 2U);
        EXPECT_EQ(shell.calls[0].address, std::string("mailto:") + kContactMail);
        EXPECT_EQ(shell.calls[1].address, kWebsite);
        for (const RecordingShell::Call &call : shell.calls) {
            EXPECT_EQ(call.parent, &about);
        }
    });

    shell.calls.clear();
    auto &contribution = static_cast<TForm4 &>(*CreateInfoWindow(Window::Contribution, nullptr, services));
    const std::string page = PaymentPage();
    EXPECT_EQ(page.rfind(std::string("https://") + kPaymentHost + "/xclick/business=", 0), 0U);
    (void)OpenAfter(contribution, [&] {
        ClickControl(*contribution.Image1);
        ClickControl(*contribution.Image1);
        EXPECT_TRUE(contribution.Visible());
        EXPECT_EQ(contribution.FocusedControl(), contribution.Button1);
        ASSERT_EQ(shell.calls.size(), 2U);
        for (const RecordingShell::Call &call : shell.calls) {
            EXPECT_EQ(call.address, page);
            EXPECT_EQ(call.parent, &contribution);
        }
    });
}

// ---- What a screen reader is told ----

// Each control by its text as designed, the donation picture by the word it
// shows; the links and the picture as links, out of the Tab order, the
// buttons in it. The usage notes' pictures are decoration: they have no name.
TEST_P(InformationWindow, ScreenReadersNameEachControl) {
    const TControl *picture = nullptr;
    if (const auto *contribution = dynamic_cast<const TForm4 *>(form.get())) {
        picture = contribution->Image1;
    }
    std::vector<const TControl *> links;
    if (const auto *about = dynamic_cast<const TForm3 *>(form.get())) {
        links = {about->Label6, about->Label7};
    }
    if (picture != nullptr) {
        links.push_back(picture);
    }
    for (const DesignedRow &row : DesignedRowsOf(*form)) {
        const bool isPicture = dynamic_cast<const TImage *>(row.control) != nullptr;
        if (isPicture && row.control != picture) {
            continue;
        }
        SCOPED_TRACE(row.name);
        const ShownAccessibly shown = AccessibleOf(*row.control);
        if (!isPicture) {
            EXPECT_EQ(shown.Name, StripMnemonic(row.text));
        } else if (EveryAccessibleWayOffered()) { // a name of the program's, not the control's text
            EXPECT_EQ(shown.Name, kDonatePictureName);
        }
        if (EveryAccessibleWayOffered()) {
            const bool link = std::find(links.begin(), links.end(), row.control) != links.end();
            EXPECT_EQ(shown.Link, link);
            if (link || dynamic_cast<const TButton *>(row.control) != nullptr) {
                EXPECT_EQ(shown.Focusable, !link);
            }
        }
    }
}

// A link's accessible action opens it as a click does.
TEST(InformationWindows, ScreenReadersOpenTheLinks) {
    FakeServices services;
    RecordingShell &shell = services.shell;
    const TForm3 about(nullptr, services);
    const TForm4 contribution(nullptr, services);
    struct Row {
        const TControl *link;
        std::string address;
    };
    const Row rows[] = {
        {about.Label6, std::string("mailto:") + kContactMail},
        {about.Label7, kWebsite},
        {contribution.Image1, PaymentPage()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.link->Name());
        shell.calls.clear();
        ASSERT_ACCESSIBLY(ActivateAccessibly(*row.link));
        ProcessEvents(); // the press may be queued as a click is
        ASSERT_EQ(shell.calls.size(), 1U);
        EXPECT_EQ(shell.calls[0].address, row.address);
        EXPECT_EQ(shell.calls[0].parent, &row.link->Form());
    }
}

// ---- Over the main window ----

struct OverTheMainWindow : testing::Test, MainWindowFixture {
    OverTheMainWindow() : MainWindowFixture(false, true) {}
    ~OverTheMainWindow() override { ProcessEvents(); }
};

// Runs `then` from the event loop once `ready` holds, looking again after
// each turn of the loop: a key posted to a window may open a modal one only
// after what was posted before it.
void PostOnce(const std::function<bool()> &ready, const std::function<void()> &then) {
    Application->Post([ready, then] {
        if (ready()) {
            then();
        } else {
            PostOnce(ready, then);
        }
    });
}

// Enter in the about window opens the contribution window over it, through
// the main window; Escape leaves that open; closed, the about window keeps
// its focus where it was, and a second Enter opens a new contribution window.
TEST_F(OverTheMainWindow, EnterInTheAboutWindowOpensTheContributionWindow) {
    ShowActive(*window);
    int contributions = 0;
    bool aboutWasOpen = false;
    Application->Post([&] {
        TForm3 *const about = Form3;
        ASSERT_NE(about, nullptr); // and the window stays open: the test hangs
        ShowActive(*about);
        aboutWasOpen = true;
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            PostOnce([] { return Form4 != nullptr && Form4->Visible(); },
                     [&] {
                         TForm4 &contribution = *Form4;
                         ShowActive(contribution);
                         ++contributions;
                         EXPECT_TRUE(about->Visible());
                         PressKey(contribution, TKey::Escape);
                         EXPECT_EQ(Form4, &contribution); // still open
                         contribution.Close();
                     });
            PressKey(*about, TKey::Enter); // once the contribution window has closed
            if (!ProcessEventsUntil([&] { return contributions == opening && Form4 == nullptr; })) {
                ADD_FAILURE() << "the contribution window did not open and close";
                break;
            }
            EXPECT_EQ(Form3, about);
            EXPECT_TRUE(about->Visible());
            // The focus where it was; which window the window system then
            // activates is its own (an offscreen one activates none).
            ShowActive(*about);
            EXPECT_EQ(about->FocusedControl(), about->Button2);
        }
        about->Close();
    });
    ChooseMenuItem(*window, *window->AboutUs1);
    EXPECT_TRUE(aboutWasOpen);
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(contributions, 2);
    EXPECT_TRUE(shell.calls.empty());
}

} // namespace
