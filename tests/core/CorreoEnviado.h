#pragma once
// The e-mail dialog as a person sends it: what it shows is kept, "Enviar" is clicked and the send
// to the server awaited.
#include "ComoPersona.h"
#include "TfmDlgEmail.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace velmar::pruebas {

struct CorreoMostrado {
    QString para, tema, cuerpo;
    QString adjunto; // the one attachment; empty when there are none or several
    bool enviado = false;
};

// For a dialog handler: any other dialog is declined.
inline int enviarCorreo(QDialog &d, CorreoMostrado &visto) {
    auto *e = qobject_cast<TfmDlgEmail *>(&d);
    if (!e) return int(QDialog::Rejected);
    visto.para = e->txtA->text();
    visto.tema = e->txtTema->text();
    visto.cuerpo = e->Body->toPlainText();
    visto.adjunto = e->ListBox1->count() == 1 ? e->ListBox1->item(0)->text() : QString();
    e->show();
    QSignalSpy aceptado(e, &QDialog::accepted);
    clic(e->sbEnviar);
    visto.enviado = aceptado.count() > 0 || aceptado.wait(30000);
    e->hide();
    return e->result();
}

} // namespace velmar::pruebas
