#pragma once
// The e-mail dialog as a person sends it: what it shows is kept, "Enviar" is clicked and the send
// to the server awaited.
#include "ComoPersona.h"
#include "ServidorCorreo.h"
#include "TfmDlgEmail.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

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

// The dialog showed `para`, `tema` and `cuerpo` with one PDF named `archivo` inside `carpeta`, it
// was sent, and the private server holds that message with that PDF attached.
inline void comprobarCorreo(const CorreoMostrado &visto, const QString &para, const QString &tema,
                            const QString &cuerpo, const QString &archivo, const QString &carpeta) {
    EXPECT_TRUE(visto.enviado);
    EXPECT_EQ(visto.para, para);
    EXPECT_EQ(visto.tema, tema);
    EXPECT_EQ(visto.cuerpo, cuerpo);
    EXPECT_EQ(QFileInfo(visto.adjunto).fileName(), archivo);
    EXPECT_TRUE(QFileInfo(visto.adjunto).absoluteFilePath().startsWith(QFileInfo(carpeta).absoluteFilePath() + u'/'));
    QFile pdf(visto.adjunto);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const auto c = correoPara(para);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cabecera("Subject"), tema);
    ASSERT_EQ(c->partes.size(), 2);
    EXPECT_EQ(QString::fromUtf8(c->partes[0].datos).trimmed(), cuerpo);
    EXPECT_EQ(c->partes[1].datos, bytes);
}

} // namespace velmar::pruebas
