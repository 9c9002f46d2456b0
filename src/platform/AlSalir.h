#pragma once
// What a step sets around itself (a flag, a counter, a handler set aside, an event filter taken off,
// the drawing frozen, the wait cursor) is undone on every way out of the step, an exception too.
#include <QGuiApplication>
#include <QWidget>
#include <utility>

namespace velmar {

// Runs `deshacer` when it goes out of scope, unless told to keep what the step set.
template <class F> class AlSalir {
public:
    explicit AlSalir(F deshacer) : deshacer_(std::move(deshacer)) {}
    AlSalir(AlSalir &&otro) noexcept
        : deshacer_(std::move(otro.deshacer_)), activo_(std::exchange(otro.activo_, false)) {}
    AlSalir(const AlSalir &) = delete;
    AlSalir &operator=(const AlSalir &) = delete;
    AlSalir &operator=(AlSalir &&) = delete;
    ~AlSalir() {
        if (activo_) deshacer_();
    }
    // The step succeeded and what it set stays.
    void conservar() { activo_ = false; }

private:
    F deshacer_;
    bool activo_ = true;
};

// `variable` holds `valor` until the guard goes, then the value it had.
template <class T, class V> [[nodiscard]] auto mientras(T &variable, V &&valor) {
    T antes = std::exchange(variable, std::forward<V>(valor));
    return AlSalir([&variable, antes = std::move(antes)]() mutable { variable = std::move(antes); });
}

// The widget draws nothing until the guard goes; then it draws as it did before.
[[nodiscard]] inline auto sinDibujar(QWidget &w) {
    const bool antes = w.updatesEnabled();
    w.setUpdatesEnabled(false);
    return AlSalir([&w, antes] { w.setUpdatesEnabled(antes); });
}

// The wait cursor while the guard lives (unless a dialog the step shows took it down first).
[[nodiscard]] inline auto cursorDeEspera() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return AlSalir([] {
        if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace velmar
