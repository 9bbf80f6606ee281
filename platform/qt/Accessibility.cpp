/*
 * Marks widgets with a presentation and supplies the accessible interfaces that screen readers get
 * for them. The public functions store the mark as a dynamic property, which a factory installed
 * on first use reads when the toolkit needs an interface. Reading-order containers list their
 * children by position and leave out decorations, links gain a press action, and separators get a
 * role. The mark has to be in place before the interface is made, so one the toolkit made earlier
 * is dropped.
 */
#include "platform/qt/Accessibility.h"

#include "platform/qt/StaticTextWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Kept on the widget, read when its accessible interface is made.
constexpr const char *kPresentationProperty = "brevoraPresentation";

// Toolkit must stay first: a widget without the property reads as 0, which has to mean that no
// presentation was asked for.
enum class Presentation { Toolkit, ReadingOrder, Link, Separator, Decoration };

Presentation PresentationOf(const QObject &object) {
    return static_cast<Presentation>(object.property(kPresentationProperty).toInt());
}

// Every interface made here, so that one made by the toolkit is told apart.
class PresentedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
};

QAccessible::Role ContainerRole(const QWidget &container) {
    if (qobject_cast<const QDialog *>(&container) != nullptr) {
        return QAccessible::Dialog;
    }
    if (qobject_cast<const QGroupBox *>(&container) != nullptr) {
        return QAccessible::Grouping;
    }
    return QAccessible::Client;
}

// The child list is worked out anew on every call, so it follows widgets that move, appear or get
// marked later.
class ReadingOrderAccessible final : public PresentedAccessible {
public:
    explicit ReadingOrderAccessible(QWidget *container)
        : PresentedAccessible(container, ContainerRole(*container)) {}

    [[nodiscard]] int childCount() const override { return static_cast<int>(Children().size()); }

    [[nodiscard]] QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override {
        if (child == nullptr || child->object() == nullptr || !child->object()->isWidgetType()) {
            return -1;
        }
        // Gives -1 for a decoration, a window or a widget deeper down, as the search runs over the
        // same list that child() uses.
        return static_cast<int>(Children().indexOf(static_cast<QWidget *>(child->object())));
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        QString text = PresentedAccessible::text(type);
        // A name already found by the base class wins; the title only fills the gap.
        if (type == QAccessible::Name && text.isEmpty()) {
            if (const auto *group = qobject_cast<const QGroupBox *>(widget())) {
                text = StripMnemonic(group->title());
            }
        }
        return text;
    }

private:
    // The child widgets the toolkit would list, less the decorations.
    [[nodiscard]] QList<QWidget *> Children() const {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            if (auto *child = qobject_cast<QWidget *>(object);
                child != nullptr && !child->isWindow() &&
                PresentationOf(*child) != Presentation::Decoration) {
                children.append(child);
            }
        }
        return InReadingOrder(children);
    }
};

class LinkAccessible final : public PresentedAccessible {
public:
    explicit LinkAccessible(QWidget *link) : PresentedAccessible(link, QAccessible::Link) {}

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        QString text = PresentedAccessible::text(type);
        if (type == QAccessible::Name && text.isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget())) {
                text = label->text();
            }
        }
        return text;
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = PresentedAccessible::state();
        state.linked = true;
        return state;
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override {
        // Queued, as a click comes from the event loop: the caller is not
        // kept waiting on what the link opens.
        if (actionName == pressAction() && widget()->isEnabled()) {
            // Invoked by name because the widget is known here only as a QWidget; PresentAsLink
            // asserts that the signal exists.
            QMetaObject::invokeMethod(widget(), "Clicked", Qt::QueuedConnection);
        }
    }

    [[nodiscard]] QStringList keyBindingsForAction(const QString & /*actionName*/) const override {
        return {};
    }
};

// Null hands the widget back to the toolkit for its usual interface. A decoration ends there too:
// it keeps that interface and is merely missing from its container's list.
QAccessibleInterface *PresentationFactory(const QString & /*className*/, QObject *object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    switch (PresentationOf(*object)) {
    case Presentation::ReadingOrder:
        return new ReadingOrderAccessible(widget);
    case Presentation::Link:
        return new LinkAccessible(widget);
    case Presentation::Separator:
        return new PresentedAccessible(widget, QAccessible::Separator);
    case Presentation::Toolkit:
    case Presentation::Decoration:
        break;
    }
    return nullptr;
}

void Present(QWidget &widget, Presentation presentation) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PresentationFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Must come before the query below, which may run the factory and so read this property.
    widget.setProperty(kPresentationProperty, static_cast<int>(presentation));
    if (presentation == Presentation::Decoration) {
        return; // its container leaves it out
    }
    // With a screen reader running, the toolkit may have made the widget's
    // interface already (a caption change is announced); drop it, so that the
    // next query makes this one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&widget);
    // An interface made by the factory passes the cast and is kept.
    if (made != nullptr && dynamic_cast<PresentedAccessible *>(made) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace

// Sorts by top edge, cuts the result into lines, then sorts each line by left edge. If a line's
// first box has y 10 and height 20, its middle is 20: a widget at y 19 joins the line, one at y 20
// starts the next.
QList<QWidget *> InReadingOrder(QList<QWidget *> widgets) {
    const auto topThenLeft = [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    };
    const auto left = [](const QWidget *a, const QWidget *b) {
        return a->x() < b->x();
    };
    std::stable_sort(widgets.begin(), widgets.end(), topThenLeft);
    for (auto line = widgets.begin(); line != widgets.end();) {
        // Taken from the topmost widget before the line is sorted again, as that sort may put
        // another widget first.
        const int middle = (*line)->y() + (*line)->height() / 2;
        // The search starts after the first widget, so a line holds at least one and the loop
        // advances even when a height is 0.
        const auto next = std::find_if(std::next(line), widgets.end(),
                                       [middle](const QWidget *w) { return w->y() >= middle; });
        std::stable_sort(line, next, left);
        line = next;
    }
    return widgets;
}

void ReadInReadingOrder(QWidget &container) {
    Present(container, Presentation::ReadingOrder);
}

void PresentAsLink(QWidget &link) {
    // Without the signal, the press action would fail only when used; debug builds stop here
    // instead.
    Q_ASSERT(link.metaObject()->indexOfSignal("Clicked()") >= 0);
    Present(link, Presentation::Link);
}

void PresentAsSeparator(QFrame &bevel) {
    Present(bevel, Presentation::Separator);
}

void PresentAsDecoration(QWidget &picture) {
    Present(picture, Presentation::Decoration);
}
