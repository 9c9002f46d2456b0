#pragma once
// A configuration path that cannot be written, not even by root: its folder is a regular file.
#include "MensajesDePrueba.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace velmar::pruebas {

inline QString configuracionNoEscribible(const QTemporaryDir &carpeta) {
    QFile archivo(carpeta.filePath(QStringLiteral("archivo")));
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    return carpeta.filePath(QStringLiteral("archivo/VelmarCfg"));
}

// OK of a settings dialog then, as a person would: the refusal is shown; "Cancel" closes the dialog.
template <typename Dialogo> QStringList okYCancelSinArchivo(Dialogo &d, const MensajesDePrueba &mensajes) {
    QTest::mouseClick(d.bbOK, Qt::LeftButton);
    const QStringList vistos = mensajes.textos();
    QTest::mouseClick(d.bbCancel, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    return vistos;
}

inline const QString noSeGuardo = QStringLiteral("No fue posible guardar las propiedades para esta aplicación.\r\n"
                                                 "Comuniquese con su administrador.\r\n");

} // namespace velmar::pruebas
