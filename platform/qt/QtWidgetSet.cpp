// The Qt back end of the class library: one peer class per kind of object,
// each over the Qt widget that draws it, and the widget set that makes them.

#include "platform/qt/QtPeers.h"

#include "platform/qt/Accessibility.h"
#include "platform/qt/DesignColors.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/FormWindows.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/IconSizes.h"
#include "platform/qt/ImageWidget.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/StaticTextWidget.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Services.h"

#include <QAction>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A name without a resource gives a null pixmap, which the icon code drops.
QPixmap QtPicture(const char *name) {
    return {QStringLiteral(":/pictures/") + QString::fromLatin1(name) + QStringLiteral(".xpm")};
}

namespace {

// Each byte becomes one character, so 0xE9 is read as "é" and a two-byte UTF-8 letter would come
// out as two characters. Object names go through fromStdString instead, which reads UTF-8.
QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// ---- Controls ----

// Page Up moves a slider toward its minimum and Page Down toward its
// maximum, as the Windows slider does.
class PageKeysTowardMinimum final : public QObject {
public:
    // The slider is the filter's parent, so the filter is deleted with it and slider_ needs no
    // guard.
    explicit PageKeysTowardMinimum(QSlider *slider) : QObject(slider), slider_(slider) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                // Left to itself the slider adds a page step on Page Up. Here, at position 50 with
                // a page step of 10, Page Up gives 40 and Page Down 60. Going through
                // triggerAction also emits actionTriggered, so QtTrackBar reports the move as it
                // does for the other keys.
                slider_->triggerAction(key == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                             : QAbstractSlider::SliderPageStepAdd);
                // The key press ends here; passed on, the slider would step a second time in its
                // own direction.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSlider *slider_;
};

// What every control does with its widget.
class QtControl : public virtual TControlPeer {
public:
    // Takes over a widget that already has its Qt parent. The show() is needed because Qt keeps a
    // child hidden when it is added to a window already on the screen; under a hidden parent it
    // only takes effect once the parent is shown.
    QtControl(QWidget *widget, const TControl &control) : widget_(widget) {
        widget_->setObjectName(QString::fromStdString(control.Name()));
        widget_->show();
    }
    // The widget's Qt parent may have deleted it first. The QPointer is null by then, and deleting
    // null does nothing.
    ~QtControl() override { delete widget_.data(); }
    QtControl(const QtControl &) = delete;
    QtControl &operator=(const QtControl &) = delete;

    [[nodiscard]] QWidget *Widget() const { return widget_.data(); }

    // The position is relative to the parent widget, so for a control in a group box it counts
    // from the box and not from the form.
    void SetBounds(const TRect &bounds) override {
        widget_->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    void SetHint(const std::string &hint) override { widget_->setToolTip(Latin1(hint)); }
    void SetFont(const TFontLook &look) override {
        widget_->setFont(FontFor(look));
        // With clWindowText the palette is left alone, and the widget goes on taking its text
        // colour from its parent or the application. Any other colour is set for all colour groups
        // at once, the disabled one included.
        if (look.Color != clWindowText) {
            QPalette palette = widget_->palette();
            palette.setColor(QPalette::WindowText, ToQColor(look.Color));
            widget_->setPalette(palette);
        }
    }
    void SetCursor(TCursor cursor) override {
        widget_->setCursor(cursor == TCursor::HandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void SetFocus() override { widget_->setFocus(); }
    // Paints before returning, where update() would wait for the event loop; a change is thus
    // visible even while the program is busy.
    void Repaint() override { widget_->repaint(); }
    void SetAccessibleName(const std::string &name) override { widget_->setAccessibleName(Latin1(name)); }
    // The :: reaches the free function, which the member of the same name hides.
    void PresentAsLink() override { ::PresentAsLink(*widget_); }
    void PresentAsDecoration() override { ::PresentAsDecoration(*widget_); }

private:
    QPointer<QWidget> widget_;
};

// A button's text; the access letter goes to the form, which knows which
// control takes it, so the toolkit's own shortcut is dropped.
void SetButtonText(QAbstractButton &button, const std::string &caption) {
    button.setText(Latin1(caption));
    // Has to follow each setText, which makes a new shortcut from the letter after "&": a caption
    // "&Open" would otherwise bring Alt+O back.
    button.setShortcut(QKeySequence());
}

class QtText final : public QtControl, public TTextPeer {
public:
    QtText(StaticTextWidget *text, TControl &control) : QtControl(text, control), text_(text) {
        text_->setFocusPolicy(Qt::NoFocus);
        // The reference to the control is kept for as long as the widget lives, so the control
        // must outlive its peer. With the widget as context, the connection ends when the widget
        // is deleted. The other control peers connect in the same way.
        QObject::connect(text_, &StaticTextWidget::Clicked, text_, [&control] { control.Click(); });
    }

    void SetCaption(const std::string &caption) override { text_->SetCaption(Latin1(caption)); }

    [[nodiscard]] TSize TextExtent() const override {
        const QFontMetricsF metrics(text_->font());
        // Measured as one unwrapped line and rounded up, since a text 41.2 pixels wide needs 42 to
        // be drawn whole.
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(StripMnemonic(text_->Caption())))),
                static_cast<int>(std::ceil(metrics.height()))};
    }

    // Laid out as the label paints it: lines start on whole pixels.
    [[nodiscard]] TTextTail LastLine() const override {
        QTextLayout layout(text_->text(), text_->font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        const QFontMetricsF metrics(text_->font());
        TTextTail last{.SpaceWidth = metrics.horizontalAdvance(QLatin1Char(' ')),
                       .Leading = metrics.leading()};
        qreal height = -last.Leading;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set first: it decides where the line breaks, and with that its
            // metrics and where the next createLine begins.
            line.setLineWidth(text_->contentsRect().width());
            height = std::ceil(height + last.Leading);
            line.setPosition(QPointF(0, height));
            // Overwritten for each line, so that after the loop the values are those of the last
            // one.
            last.Top = height;
            last.Height = line.ascent() + line.descent();
            // The width the text itself takes, not the wrapping width given to the line above.
            last.Width = line.naturalTextWidth();
            height += last.Height;
        }
        layout.endLayout();
        return last;
    }

private:
    StaticTextWidget *text_;
};

class QtGroupBox final : public QtControl, public TGroupBoxPeer {
public:
    QtGroupBox(QGroupBox *group, const TControl &control) : QtControl(group, control), group_(group) {
        ReadInReadingOrder(*group_);
    }
    void SetCaption(const std::string &caption) override { group_->setTitle(Latin1(caption)); }

private:
    QGroupBox *group_;
};

class QtBevel final : public QtControl, public TBevelPeer {
public:
    // A bevel has nothing to change after construction beyond what QtControl offers, so no pointer
    // to the frame is kept.
    QtBevel(QFrame *bevel, const TControl &control) : QtControl(bevel, control) {
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        PresentAsSeparator(*bevel);
    }
};

class QtButton final : public QtControl, public TButtonPeer {
public:
    QtButton(QPushButton *button, TButton &control) : QtControl(button, control), button_(button) {
        button_->setAutoDefault(false); // Enter goes to the window, whose form decides
        QObject::connect(button_, &QPushButton::clicked, button_, [&control] { control.Click(); });
    }
    void SetCaption(const std::string &caption) override { SetButtonText(*button_, caption); }
    // As auto-default is off, moving the focus between buttons does not move the default; it
    // changes only through this call.
    void SetDefault(bool isDefault) override { button_->setDefault(isDefault); }

private:
    QPushButton *button_;
};

class QtRadioButton final : public QtControl, public TRadioButtonPeer {
public:
    QtRadioButton(QRadioButton *radio, TRadioButton &control) : QtControl(radio, control), radio_(radio) {
        // Left auto-exclusive, as a radio button is: screen readers are told
        // its role from it, and the arrow keys move the check through the
        // group. The class library keeps the same one checked. Every way
        // the widget becomes checked reports it (a click, a key, an
        // accessibility action's toggle, which emits no click); what the
        // class library sets comes back here and changes nothing.
        QObject::connect(radio_, &QRadioButton::toggled, radio_, [&control](bool checked) {
            // When the check moves from one button to another, both emit toggled: the old one with
            // false, the new one with true. Only the second is passed on, so a move is reported
            // once.
            if (checked) {
                control.UserChecked();
            }
        });
    }
    void SetCaption(const std::string &caption) override { SetButtonText(*radio_, caption); }
    void SetChecked(bool checked) override { radio_->setChecked(checked); }
    void SetTabStop(bool tabStop) override {
        // StrongFocus takes the focus by Tab and by click. ClickFocus leaves the button out of the
        // Tab order but still lets a click focus it.
        radio_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }

private:
    QRadioButton *radio_;
};

class QtTrackBar final : public QtControl, public TTrackBarPeer {
public:
    QtTrackBar(QSlider *slider, TTrackBar &control) : QtControl(slider, control), slider_(slider) {
        slider_->setTickPosition(QSlider::TicksBelow);
        slider_->installEventFilter(new PageKeysTowardMinimum(slider_));
        // Every notification of the user's: each step, every drag movement,
        // and the end of a drag or key press even where the position stays.
        const auto moved = [this, &control] {
            // The position is read when the call runs and not taken from the signal, so one lambda
            // fits three signals with different arguments. The control may be told the same
            // position more than once and has to bear that.
            control.UserMoved(slider_->value());
        };
        QObject::connect(slider_, &QSlider::valueChanged, slider_, moved);
        QObject::connect(slider_, &QSlider::sliderReleased, slider_, moved);
        // Queued because the slider emits actionTriggered before it takes over the new value. On a
        // step from 50 to 40, a direct call would still read 50; the queued one reads 40. It comes
        // on top of valueChanged, and is the only report when a key is pressed at the end of the
        // range.
        QObject::connect(slider_, &QSlider::actionTriggered, slider_, moved, Qt::QueuedConnection);
    }
    // What the program sets is not the user's move.
    void SetRange(int min, int max) override {
        // A narrower range also moves the value: at 50, a new range of 0 to 10 makes it 10. That
        // change is kept from UserMoved too. The blocker lasts until the method returns.
        const QSignalBlocker quiet(slider_);
        slider_->setRange(min, max);
    }
    void SetPosition(int position) override {
        const QSignalBlocker quiet(slider_);
        // The value is held within the current range, so a new range must be set before a position
        // outside the old one: 80 on a slider still at 0 to 50 becomes 50.
        slider_->setValue(position);
    }
    void SetFrequency(int frequency) override { slider_->setTickInterval(frequency); }
    void SetSteps(int lineSize, int pageSize) override {
        // The single step serves the arrow keys, the page step Page Up and Page Down through
        // PageKeysTowardMinimum.
        slider_->setSingleStep(lineSize);
        slider_->setPageStep(pageSize);
    }

private:
    QSlider *slider_;
};

class QtImage final : public QtControl, public TImagePeer {
public:
    QtImage(ImageWidget *image, TImage &control) : QtControl(image, control), image_(image) {
        QObject::connect(image_, &ImageWidget::Clicked, image_, [&control] { control.Click(); });
    }
    // The widget resizes itself to the new picture, so a size that differs from the picture's has
    // to be set again with SetBounds afterwards.
    void SetPicture(const char *picture) override { image_->SetPicture(QtPicture(picture)); }
    [[nodiscard]] TSize PictureSize() const override {
        // The size of the picture as loaded, not of the copy stretched to device pixels for
        // painting; 0 by 0 while there is no picture.
        const QPixmap picture = image_->pixmap();
        return {picture.width(), picture.height()};
    }

private:
    ImageWidget *image_;
};

class QtGauge final : public QtControl, public TGaugePeer {
public:
    QtGauge(GaugeWidget *gauge, const TCGauge &control) : QtControl(gauge, control), gauge_(gauge) {}
    void SetState(int progress, TColor foreColor) override { gauge_->Draw(progress, foreColor); }

private:
    GaugeWidget *gauge_;
};

// ---- Forms ----

class QtFormPeer final : public TFormPeer {
public:
    QtFormPeer(TForm &form, const TFormDesign &design, QWidget *owner) : form_(form) {
        const QSize client(design.ClientWidth, design.ClientHeight);
        // The main menu decides the kind of window. Exactly one of main_ and dialog_ is set here,
        // and later methods tell the kinds apart by which is null. The owner, frame and position
        // matter only to a dialog.
        if (design.HasMainMenu) {
            main_ = new MainFormWindow(form, client);
            window_ = main_;
        } else {
            dialog_ = new DialogFormWindow(form, owner, FrameOf(design.BorderStyle), client,
                                           CentreOf(design.Position));
            window_ = dialog_;
        }
        // Before its controls: they take it unless their look says otherwise.
        window_->setFont(FontFor(design.Font));
    }

    // Null if the window was already deleted elsewhere, in which case nothing is left to do.
    ~QtFormPeer() override { delete window_.data(); }

    [[nodiscard]] QWidget *Window() const { return window_.data(); }
    // Where the controls of the form go.
    [[nodiscard]] QWidget *Client() const { return main_ != nullptr ? &main_->Client() : window_.data(); }
    [[nodiscard]] MainFormWindow *Main() const { return main_.data(); }

    // The icon's text too: while minimised it names the window to screen readers.
    void SetCaption(const std::string &caption) override {
        window_->setWindowTitle(Latin1(caption));
        window_->setWindowIconText(Latin1(caption));
    }
    void SetIcon(std::span<const char *const> drawings) override {
        window_->setWindowIcon(IconAtEverySize(drawings));
    }
    void SetIcon(const TImageList &images, int index) override {
        window_->setWindowIcon(QtIcon(&images, index));
    }
    void Show() override { window_->show(); }
    void Hide() override { window_->hide(); }
    void Close() override { window_->close(); }
    void ShowModal() override {
        if (dialog_ != nullptr) {
            // Runs an event loop of its own and returns only when the dialog is closed. The main
            // window is merely shown, and the call returns at once.
            dialog_->exec();
        } else {
            window_->show();
        }
    }
    [[nodiscard]] bool Visible() const override { return window_->isVisible(); }
    void Restore() override {
        // A window already on the screen is only raised and activated, so its state is kept. The
        // minimised case is asked for separately because Qt counts a minimised window as visible.
        if (window_->isHidden() || window_->isMinimized()) {
            window_->showNormal();
        }
        window_->raise();
        window_->activateWindow();
    }
    void SetStayOnTopWhileActive(bool stayOnTop) override {
        // Works one way: false leaves a dialog as it is, and a main window ignores the call.
        if (stayOnTop && dialog_ != nullptr) {
            dialog_->StayOnTopWhileActive();
        }
    }
    [[nodiscard]] TControl *FocusedControl() const override {
        // The focus widget is that of the whole application. If the focus is in another window or
        // on a widget that is not itself a control's, no control matches and the result is null.
        const QWidget *focus = QApplication::focusWidget();
        for (TControl *control : form_.Controls()) {
            if (QtWidget(*control) == focus) {
                return control;
            }
        }
        return nullptr;
    }

private:
    // CustomizeWindowHint switches off the window system's default decorations, so a frame gets
    // just the hints listed: a tool window has a title and a close button, but no system menu.
    static Qt::WindowFlags FrameOf(TBorderStyle style) {
        constexpr Qt::WindowFlags kCaption =
            Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        switch (style) {
        case TBorderStyle::ToolWindow:
            return Qt::Tool | kCaption;
        case TBorderStyle::DialogWithMinimize:
            return Qt::Dialog | kCaption | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
        case TBorderStyle::Dialog:
        case TBorderStyle::Single:
            // Both styles take the plain dialog frame returned after the switch. With no default
            // label, the compiler can warn about a style added later and not handled here.
            break;
        }
        return Qt::Dialog | kCaption | Qt::WindowSystemMenuHint;
    }

    static CentreOn CentreOf(TPosition position) {
        switch (position) {
        case TPosition::DesktopCenter:
            return CentreOn::Desktop;
        case TPosition::ScreenCenter:
            return CentreOn::ActiveScreen;
        case TPosition::Designed:
            break;
        }
        return CentreOn::Nothing;
    }

    TForm &form_;
    // The same object as main_ or dialog_, whichever was made; what both kinds have in common goes
    // through this pointer.
    QPointer<QWidget> window_;
    QPointer<MainFormWindow> main_;
    QPointer<DialogFormWindow> dialog_;
};

// The cast is unchecked: it relies on the form's peer having been made by QtWidgetSet::CreateForm,
// and on that having happened before any control or menu is made for the form.
QtFormPeer &PeerOf(const TForm &form) {
    return static_cast<QtFormPeer &>(form.Peer());
}

// ---- Menus ----

class QtMenuItemPeer final : public TMenuItemPeer {
public:
    QtMenuItemPeer(QAction *action, QMenu *submenu, QMenu *menu)
        : action_(action), submenu_(submenu), menu_(menu) {}

    void SetDefault(bool isDefault) override {
        // An item directly on the bar has no menu to be the default of. A false clears the menu's
        // default whichever item holds it, so when the default moves, the old item must be cleared
        // before the new one is set.
        if (menu_ != nullptr) {
            menu_->setDefaultAction(isDefault ? action_.data() : nullptr);
        }
    }

    [[nodiscard]] QAction *Action() const { return action_.data(); }
    [[nodiscard]] QMenu *Submenu() const { return submenu_.data(); }

private:
    QPointer<QAction> action_;
    QPointer<QMenu> submenu_; // the menu this item opens, if any
    QPointer<QMenu> menu_;    // the menu the item is in, if not the bar
};

class QtMenuPeer final : public TMenuPeer {
public:
    // Fills either popup_ or bar_. A menu bar needs a form designed with HasMainMenu, since only
    // such a form has a MainFormWindow to lend its bar.
    QtMenuPeer(TForm &form, bool popup) {
        if (popup) {
            popup_ = new QMenu(PeerOf(form).Window());
        } else if (MainFormWindow *main = PeerOf(form).Main()) {
            bar_ = main->menuBar();
            main->FixSize();
        }
    }

    // Only the popup menu is this peer's to delete; the bar belongs to the main window.
    ~QtMenuPeer() override { delete popup_.data(); }

    [[nodiscard]] QMenu *Popup() const { return popup_.data(); }

    std::unique_ptr<TMenuItemPeer> AddItem(TMenuItem &item, TMenuItemPeer *under,
                                           bool opensSubmenu) override {
        // An item goes into the submenu of `under`, else into the popup menu, else, with menu
        // null, onto the bar. `under` must therefore have been added with opensSubmenu set, or it
        // has no submenu to offer.
        QMenu *menu = under != nullptr ? static_cast<QtMenuItemPeer *>(under)->Submenu() : popup_.data();
        const QString caption = Latin1(item.Caption());
        QAction *action = nullptr;
        QMenu *submenu = nullptr;
        if (opensSubmenu) {
            submenu = menu != nullptr ? menu->addMenu(caption) : bar_->addMenu(caption);
            // A submenu is represented in its parent by this action, so it can be named and found
            // through QtAction like an ordinary item. It gets no click connection: choosing it
            // only opens the submenu.
            action = submenu->menuAction();
        } else {
            action = menu != nullptr ? menu->addAction(caption) : bar_->addAction(caption);
            // The item is held by reference and must live as long as the action can be triggered.
            QObject::connect(action, &QAction::triggered, action, [&item] { item.Click(); });
        }
        action->setObjectName(QString::fromStdString(item.Name()));
        if (MainFormWindow *main =
                bar_ != nullptr ? qobject_cast<MainFormWindow *>(bar_->window()) : nullptr) {
            main->FixSize();
        }
        return std::make_unique<QtMenuItemPeer>(action, submenu, menu);
    }

    void Popup(TPoint at) override {
        if (popup_ == nullptr) {
            return;
        }
        // The menu closes when the user clicks elsewhere only if the program is active.
        if (QWidget *active = QApplication::activeWindow()) {
            active->raise();
            active->activateWindow();
        }
        // In screen coordinates, as QMenu::popup expects them.
        const QPoint where(at.X, at.Y);
        // A window just hidden (the main window gone to the tray) stays the
        // focus window until the window system's word of it arrives, late on
        // a busy machine; the toolkit then closes the open menu as if the user
        // had left the program. A menu closed that way opens once more.
        const QWindow *focus = QGuiApplication::focusWindow();
        // Only a focus window that is already hidden needs the second opening. With no focus
        // window, or a visible one, the menu is opened plainly.
        if (focus != nullptr && !focus->isVisible()) {
            QObject::connect(
                popup_.data(), &QMenu::aboutToHide, popup_.data(),
                [menu = popup_, where] {
                    // aboutToHide also comes when the user picks an item or presses Escape. The
                    // application is still active then, and the menu stays closed.
                    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
                        // Put off to the next turn of the event loop, as the signal comes before
                        // the menu is hidden and the hiding still under way would undo a popup
                        // made now. With the menu as context, nothing runs if it is deleted
                        // meanwhile.
                        QTimer::singleShot(0, menu, [menu, where] { menu->popup(where); });
                    }
                },
                Qt::SingleShotConnection);
        }
        // Returns at once, with the menu still open; the choice arrives later through the action's
        // triggered signal.
        popup_->popup(where);
    }

private:
    QPointer<QMenu> popup_;
    QPointer<QMenuBar> bar_;
};

// ---- Components ----

class QtTimerPeer final : public TTimerPeer {
public:
    explicit QtTimerPeer(std::function<void()> tick) {
        // The timer is a member, so destroying the peer stops the ticks and drops the connection
        // along with the function.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(tick));
    }
    // Ticks repeatedly until stopped; on a timer already running, it begins again with the new
    // interval.
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

class QtImageListPeer final : public TImageListPeer {
public:
    // Images are numbered from 0 in the order they are added. A picture that cannot be loaded
    // still takes its place, with an empty icon, so the indices after it do not shift. A null
    // largeDrawing means there is only one drawing.
    void Add(const char *picture, const char *largeDrawing) override {
        std::vector<QPixmap> drawings{QtPicture(picture)};
        if (largeDrawing != nullptr) {
            drawings.push_back(QtPicture(largeDrawing));
        }
        // Made once: the icon is asked for at every refresh.
        icons_.push_back(IconAtEverySize(drawings));
    }

    [[nodiscard]] QIcon Icon(int index) const {
        // Any index outside the list, such as -1, gives a null icon. The test for negatives comes
        // before the cast, which would turn -1 into a huge number.
        return index >= 0 && index < static_cast<int>(icons_.size()) ? icons_[static_cast<std::size_t>(index)]
                                                                     : QIcon();
    }

private:
    std::vector<QIcon> icons_;
};

// ---- The widget set ----

class QtWidgetSet final : public TWidgetSet {
public:
    // Creates the Qt application, which has to exist before the first widget or pixmap. Qt keeps
    // the reference to argc and the argv pointer, so both must stay valid as long as this object.
    QtWidgetSet(int &argc, char **argv) : application_(argc, argv) {}

    std::unique_ptr<TFormPeer> CreateForm(TForm &form, const TFormDesign &design, TForm *owner) override {
        return std::make_unique<QtFormPeer>(form, design,
                                            owner != nullptr ? PeerOf(*owner).Window() : nullptr);
    }

    std::unique_ptr<TTextPeer> CreateLabel(TLabel &label, TForm &form, TControl *parent,
                                           bool wordWrap) override {
        // A label lies on its parent's background.
        return std::make_unique<QtText>(new StaticTextWidget(ParentOf(form, parent), wordWrap), label);
    }
    std::unique_ptr<TTextPeer> CreateStaticText(TStaticText &text, TForm &form, TControl *parent,
                                                bool wordWrap) override {
        auto *widget = new StaticTextWidget(ParentOf(form, parent), wordWrap);
        // A static text paints its own box (the later of two that overlap hides
        // the earlier), except on a group box's background.
        widget->setAutoFillBackground(parent == nullptr);
        return std::make_unique<QtText>(widget, text);
    }
    std::unique_ptr<TGroupBoxPeer> CreateGroupBox(TGroupBox &group, TForm &form, TControl *parent) override {
        return std::make_unique<QtGroupBox>(new QGroupBox(ParentOf(form, parent)), group);
    }
    std::unique_ptr<TBevelPeer> CreateBevel(TBevel &bevel, TForm &form, TControl *parent) override {
        return std::make_unique<QtBevel>(new QFrame(ParentOf(form, parent)), bevel);
    }
    std::unique_ptr<TButtonPeer> CreateButton(TButton &button, TForm &form, TControl *parent) override {
        return std::make_unique<QtButton>(new QPushButton(ParentOf(form, parent)), button);
    }
    std::unique_ptr<TRadioButtonPeer> CreateRadioButton(TRadioButton &radio, TForm &form,
                                                        TControl *parent) override {
        return std::make_unique<QtRadioButton>(new QRadioButton(ParentOf(form, parent)), radio);
    }
    std::unique_ptr<TTrackBarPeer> CreateTrackBar(TTrackBar &slider, TForm &form, TControl *parent) override {
        return std::make_unique<QtTrackBar>(new QSlider(Qt::Horizontal, ParentOf(form, parent)), slider);
    }
    std::unique_ptr<TImagePeer> CreateImage(TImage &image, TForm &form, TControl *parent) override {
        return std::make_unique<QtImage>(new ImageWidget(ParentOf(form, parent)), image);
    }
    std::unique_ptr<TGaugePeer> CreateGauge(TCGauge &gauge, TForm &form, TControl *parent) override {
        return std::make_unique<QtGauge>(new GaugeWidget(ParentOf(form, parent)), gauge);
    }

    std::unique_ptr<TMenuPeer> CreateMenu(TForm &form, bool popup) override {
        return std::make_unique<QtMenuPeer>(form, popup);
    }

    std::unique_ptr<TTimerPeer> CreateTimer(std::function<void()> tick) override {
        return std::make_unique<QtTimerPeer>(std::move(tick));
    }

    std::unique_ptr<TImageListPeer> CreateImageList() override { return std::make_unique<QtImageListPeer>(); }

    // Before the first window: the X11 window class and the Wayland app id are
    // taken from these when a window is made.
    void SetTitle(const std::string &title) override { QCoreApplication::setApplicationName(Latin1(title)); }
    void SetDesktopFileName(const std::string &id) override {
        QGuiApplication::setDesktopFileName(Latin1(id));
    }
    void SetIcon(std::span<const char *const> drawings) override {
        // The icon for windows that have none of their own; one set on a form takes precedence
        // there.
        QApplication::setWindowIcon(IconAtEverySize(drawings));
    }

    void SubstituteFace(const TFaceSubstitute &substitute) override { AddFaceSubstitute(substitute); }
    void KeepDesignedLook() override { application_.KeepDesignedLookFromNowOn(); }

    std::unique_ptr<TServices> CreateServices() override { return CreateDesktopServices(); }

    // Blocks until the application quits and returns its exit code.
    int Run() override { return QApplication::exec(); }

    void Post(std::function<void()> call) override {
        // Queued even when posted from the application's own thread, so the call never runs inside
        // Post but later from the event loop, in the order posted. What it throws is caught in
        // QtApplication::notify and reported there.
        QMetaObject::invokeMethod(&application_, std::move(call), Qt::QueuedConnection);
    }

private:
    // Where a control's widget goes: its group box, or the form's client area.
    static QWidget *ParentOf(const TForm &form, const TControl *parent) {
        // The peer of the group box, or of the form, must exist before that of a control placed in
        // it.
        return parent != nullptr ? QtWidget(*parent) : PeerOf(form).Client();
    }

    // Has to outlive the widgets, so the peers must be destroyed before the widget set is.
    QtApplication application_;
};

} // namespace

QWidget *QtWidget(const TControl &control) {
    // A dynamic_cast because QtControl inherits TControlPeer virtually, and a static_cast cannot
    // go down from a virtual base. A peer that is not a QtControl throws std::bad_cast.
    return dynamic_cast<const QtControl &>(control.Peer()).Widget();
}

QWidget *QtWindow(const TForm &form) {
    return PeerOf(form).Window();
}

QMenu *QtMenu(const TPopupMenu &menu) {
    // Popup() without arguments is the getter; the overload that takes a point opens the menu.
    return static_cast<QtMenuPeer &>(menu.Peer()).Popup();
}

QAction *QtAction(const TMenuItem &item) {
    return static_cast<QtMenuItemPeer &>(item.Peer()).Action();
}

QIcon QtIcon(const TImageList *images, int index) {
    // A missing list and an index outside the list both end in a null icon, so callers need not
    // check either beforehand.
    return images != nullptr ? static_cast<QtImageListPeer &>(images->Peer()).Icon(index) : QIcon();
}

std::unique_ptr<TApplication> CreateApplication(int &argc, char **argv) {
    // The widget set, and with it the Qt application, is complete before TApplication's
    // constructor starts, and TApplication is then handed its ownership.
    return std::make_unique<TApplication>(std::make_unique<QtWidgetSet>(argc, argv));
}
