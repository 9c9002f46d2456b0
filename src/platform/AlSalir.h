#pragma once
// What a step sets around itself (a flag, a counter, a handler set aside, an event filter taken off,
// the drawing frozen, the wait cursor) is undone on every way out of the step, an exception too.
// Each guard is a QScopeGuard: `dismiss()` keeps what the step set.
#include <QGuiApplication>
#include <QScopeGuard>
#include <QWidget>
#include <utility>

namespace velmar {

// `variable` holds `valor` until the guard goes, then the value it had.
template <class T, class V> [[nodiscard]] auto mientras(T &variable, V &&valor) {
    T antes = std::exchange(variable, std::forward<V>(valor));
    return qScopeGuard([&variable, antes = std::move(antes)]() mutable { variable = std::move(antes); });
}

// The widget draws nothing until the guard goes; then it draws as it did before.
[[nodiscard]] inline auto sinDibujar(QWidget &w) {
    const bool antes = w.updatesEnabled();
    w.setUpdatesEnabled(false);
    return qScopeGuard([&w, antes] { w.setUpdatesEnabled(antes); });
}

// The wait cursor while the guard lives (unless a dialog the step shows took it down first).
[[nodiscard]] inline auto cursorDeEspera() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] {
        if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace velmar
