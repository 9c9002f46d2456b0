/*
 * Turns a key text into a list of key presses and sends them to the focused widget.
 * interpretarTeclas only reads: an Interprete walks the text once, remembers the modifiers being
 * held, and collects presses and notices in r. SendKeys then plays the presses in order and shows
 * the notices last. The modifier state lives in the Interprete, so nothing held in one text
 * carries over to the next.
 */
#include "SendKeys.h"
#include "Mensajes.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

namespace velmar {

namespace {

struct TeclaConNombre {
    Qt::Key tecla;
    QString texto;
};

// Built on the first call and kept. The names are in capitals and the lookup raises its text to
// capitals, so "{enter}" works too. Keys entered without a text send an event with an empty one.
const QHash<QString, TeclaConNombre> &teclasConNombre() {
    static const QHash<QString, TeclaConNombre> tabla = [] {
        QHash<QString, TeclaConNombre> t;
        const auto poner = [&](std::initializer_list<const char *> nombres, Qt::Key tecla, QString texto = {}) {
            for (const char *n : nombres)
                t.insert(QString::fromLatin1(n), {tecla, texto});
        };
        poner({"BKSP", "BS", "BACKSPACE"}, Qt::Key_Backspace, QStringLiteral("\b"));
        poner({"BREAK"}, Qt::Key_Pause);
        poner({"CAPSLOCK"}, Qt::Key_CapsLock);
        poner({"CLEAR"}, Qt::Key_Clear);
        poner({"DEL", "DELETE"}, Qt::Key_Delete);
        poner({"DOWN"}, Qt::Key_Down);
        poner({"END"}, Qt::Key_End);
        poner({"ENTER"}, Qt::Key_Return, QStringLiteral("\r"));
        poner({"ESC", "ESCAPE"}, Qt::Key_Escape, QStringLiteral("\x1b"));
        // Qt numbers the function keys in sequence, so f = 5 gives Key_F1 + 4, which is Key_F5.
        for (int f = 1; f <= 16; ++f)
            t.insert(QStringLiteral("F%1").arg(f), {Qt::Key(Qt::Key_F1 + f - 1), {}});
        poner({"HELP"}, Qt::Key_Help);
        poner({"HOME"}, Qt::Key_Home);
        poner({"INS"}, Qt::Key_Insert);
        poner({"LEFT"}, Qt::Key_Left);
        poner({"NUMLOCK"}, Qt::Key_NumLock);
        poner({"PGDN"}, Qt::Key_PageDown);
        poner({"PGUP"}, Qt::Key_PageUp);
        poner({"PRTSC"}, Qt::Key_Print);
        poner({"RIGHT"}, Qt::Key_Right);
        poner({"SCROLLLOCK"}, Qt::Key_ScrollLock);
        poner({"TAB"}, Qt::Key_Tab, QStringLiteral("\t"));
        poner({"UP"}, Qt::Key_Up);
        return t;
    }();
    return tabla;
}

class Interprete {
public:
    TeclasInterpretadas r;

    // Every press ends up here, whether it came from a character, a name or "~", so modifiers are
    // applied and released in one place.
    void tecla(int codigo, Qt::KeyboardModifiers necesarios, const QString &texto, int veces = 1) {
        const Qt::KeyboardModifiers mods = sostenidos_ | necesarios;
        // With Ctrl or Alt a key gives a command, not text.
        const QString t = mods & (Qt::ControlModifier | Qt::AltModifier) ? QString() : texto;
        for (int i = 0; i < veces; ++i)
            r.pulsaciones << PulsacionTecla{codigo, int(mods), t};
        // Outside a group a prefix lasts for one key: "+ab" holds Shift for the a only, while
        // "+(ab)" holds it for both, until the ")". A count of zero uses the prefix up as well.
        if (!grupo_) sostenidos_ = Qt::NoModifier;
    }

    void caracter(QChar c, int veces = 1) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate() || !c.isPrint()) {
            r.avisos << QStringLiteral("Nombre de tecla inválido");
            return;
        }
        // Qt names letter keys by their capital, so "a" and "A" give the same code; the capital
        // adds Shift, and the text keeps the case as written.
        tecla(c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c), veces);
    }

    void interpretar(const QString &t) {
        // From here only a missing "}" makes it false; an unknown key name leaves a notice and the
        // reading goes on.
        r.completo = !t.isEmpty();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (c == u'+')
                sostenidos_ |= Qt::ShiftModifier;
            else if (c == u'^')
                sostenidos_ |= Qt::ControlModifier;
            else if (c == u'%')
                sostenidos_ |= Qt::AltModifier;
            else if (c == u'(')
                grupo_ = true;
            else if (c == u')') {
                grupo_ = false;
                sostenidos_ = Qt::NoModifier;
            } else if (c == u'~')
                tecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            else if (c == u'{') {
                // Tested before looking for the closing brace, because in "{}}" that search would
                // stop at the first "}" and find an empty name. Adding 2, plus the loop's own
                // step, passes all three characters.
                if (t.mid(i, 3) == QStringLiteral("{{}") || t.mid(i, 3) == QStringLiteral("{}}")) {
                    tecla(t.at(i + 1) == u'{' ? Qt::Key_BraceLeft : Qt::Key_BraceRight, Qt::ShiftModifier,
                          QString(t.at(i + 1)));
                    i += 2;
                    continue;
                }
                const qsizetype cierre = t.indexOf(u'}', i + 1);
                if (cierre < 0) {
                    // The rest of the text is not read, since it cannot be told where the name was
                    // meant to end.
                    r.avisos << QStringLiteral("No Close");
                    r.completo = false;
                    return;
                }
                // For "{TAB 3}" at 0 the close is at 6 and the five characters between are "TAB
                // 3". The limit of 20 covers the name and its count together.
                nombre(t.mid(i + 1, cierre - i - 1).left(20));
                i = cierre;
            } else
                caracter(c);
        }
    }

private:
    void nombre(QString n) {
        int veces = 1;
        if (const qsizetype blanco = n.indexOf(u' '); blanco >= 0) {
            // A count that is not a number reads as 0 and presses nothing, as does a negative one;
            // 5000 becomes 1000.
            veces = std::clamp(n.mid(blanco + 1).trimmed().toInt(), 0, repeticionesMaximas);
            n = n.left(blanco);
        }
        // A single character in braces is taken literally, so "{+}" types a plus sign instead of
        // holding Shift, and "{a 3}" types three.
        if (n.size() == 1) {
            caracter(n.at(0), veces);
            return;
        }
        const auto encontrada = teclasConNombre().constFind(n.toUpper());
        if (encontrada == teclasConNombre().constEnd()) {
            r.avisos << QStringLiteral("Tecla inválida");
            return;
        }
        tecla(encontrada->tecla, Qt::NoModifier, encontrada->texto, veces);
    }
    Qt::KeyboardModifiers sostenidos_ = Qt::NoModifier;
    bool grupo_ = false;
};

} // namespace

TeclasInterpretadas interpretarTeclas(const QString &teclas) {
    Interprete i;
    i.interpretar(teclas);
    return i.r;
}

bool SendKeys(const QString &Teclas) {
    const TeclasInterpretadas r = interpretarTeclas(Teclas);
    for (const PulsacionTecla &p : r.pulsaciones) {
        // Asked again for each key, since the one before may have moved the focus. With no focused
        // widget the key is dropped and the next one is tried.
        QWidget *foco = QApplication::focusWidget();
        if (!foco) continue;
        const auto mods = Qt::KeyboardModifiers(p.modificadores);
        QKeyEvent pulsada(QEvent::KeyPress, p.tecla, mods, p.texto);
        // sendEvent delivers before it returns, so the event can live on the stack, and the press
        // is fully handled before the release.
        QCoreApplication::sendEvent(foco, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, p.tecla, mods, p.texto);
        QCoreApplication::sendEvent(foco, &soltada);
    }
    // Kept for the end, because a notice that takes the focus would catch the keys still to be
    // sent.
    for (const QString &aviso : r.avisos)
        Mensajes::informacion(aviso);
    return r.completo;
}

} // namespace velmar
