/*
 * Writes small INI files into a temporary folder, reads them through ArchivoIni, changes values,
 * saves, and checks the result by loading the file again or comparing its bytes. The object works
 * on what cargar took in, and the tests look at the disk only after guardar has returned true. The
 * last test leaves the class aside and sends text straight through codificarArchivo and
 * decodificarArchivo.
 */
#include "ArchivoIni.h"
#include "Codificacion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velmar::plataforma::ArchivoIni;

TEST(ArchivoIni, ValoresPlanosSinCasoYConservandoLoAjeno) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("cfg"));
    {
        // The inner block ends the life of f, so its buffered bytes are on disk before ArchivoIni
        // opens the same path.
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(
            "; comentario\r\n[Otra]\r\nClave=conservada\r\n[colores]\r\ncolorbusca = 12\r\nMal=12abc\r\nHex=$FF\r\n");
    }
    ArchivoIni ini(ruta);
    ASSERT_TRUE(ini.cargar());
    EXPECT_EQ(ini.leerEntero(QStringLiteral("Colores"), QStringLiteral("ColorBusca"), 0), 12);
    // A value must be a number as a whole: 12abc gives the default 7, not the leading 12.
    EXPECT_EQ(ini.leerEntero(QStringLiteral("Colores"), QStringLiteral("Mal"), 7), 7);
    // The $ prefix marks hexadecimal, so $FF is 15 * 16 + 15 = 255.
    EXPECT_EQ(ini.leerEntero(QStringLiteral("Colores"), QStringLiteral("Hex"), 7), 255);
    EXPECT_EQ(ini.leerTexto(QStringLiteral("Nada"), QStringLiteral("Nada"), QStringLiteral("d")), QStringLiteral("d"));
    ini.escribirTexto(QStringLiteral("Email"), QStringLiteral("Caracter"), QStringLiteral("\"\""));
    ini.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"), QStringLiteral("José Peña"));
    ASSERT_TRUE(ini.guardar());

    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    const QString texto = QString::fromUtf8(f.readAll());
    // Written back with the file's own line ends.
    EXPECT_TRUE(texto.contains(QStringLiteral("Caracter=\"\"\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Clave=conservada")));
    ArchivoIni otra(ruta);
    ASSERT_TRUE(otra.cargar());
    EXPECT_EQ(otra.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario")), QStringLiteral("José Peña"));
    // As the Windows reader does, the two quote characters read back as empty.
    EXPECT_EQ(otra.leerTexto(QStringLiteral("Email"), QStringLiteral("Caracter")), QString());
}

TEST(ArchivoIni, UnaCarpetaNoSePuedeLeerNiEscribir) {
    QTemporaryDir dir;
    // The path exists but is a folder, so loading and saving must both fail; a path with nothing
    // at it loads as an empty configuration instead.
    ArchivoIni ini(dir.path());
    EXPECT_FALSE(ini.cargar());
    EXPECT_FALSE(ini.guardar());
    ArchivoIni nueva(dir.filePath(QStringLiteral("no-existe")));
    EXPECT_TRUE(nueva.cargar());
}

TEST(ArchivoIni, GuardarConservaCadaLineaYAgregaAlFinalDeSuSeccionODelArchivo) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("cfg"));
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("; arriba\r\n\r\n[Usuario]\r\n  Usuario = Jos\xC3\xA9 \r\n; nota\r\n\r\n[Caja]\r\nCaja=C1");
    }
    ArchivoIni ini(ruta);
    ASSERT_TRUE(ini.cargar());
    // Names match whatever their case, so the existing line is changed in place. Its indent, its
    // spelling and the space before the equals sign stay, while the blanks around the old value
    // go.
    ini.escribirTexto(QStringLiteral("usuario"), QStringLiteral("USUARIO"), QStringLiteral("Ana"));
    // A new key goes right after the last key of its section, ahead of the comment and blank line
    // that close it.
    ini.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Contrasena"), QStringLiteral("x"));
    ini.escribirTexto(QStringLiteral("Email"), QStringLiteral("Caracter"), QStringLiteral("\"\""));
    // Caja=C1 ends the file without a line end, so one has to be added before Turno=1. Email was
    // written earlier but still lands after this section, because a new section goes at the end.
    ini.escribirTexto(QStringLiteral("Caja"), QStringLiteral("Turno"), QStringLiteral("1"));
    ASSERT_TRUE(ini.guardar());
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("; arriba\r\n\r\n[Usuario]\r\n  Usuario =Ana\r\nContrasena=x\r\n; nota\r\n\r\n"
                                      "[Caja]\r\nCaja=C1\r\nTurno=1\r\n\r\n[Email]\r\nCaracter=\"\"\r\n\r\n"));
}

// Text that begins with what another encoding takes for its mark reads back as the same text in
// whatever encoding it is saved: the file's own mark goes before it.
TEST(ArchivoIni, UnTextoQueEmpiezaComoUnaMarcaSeLeeIgualEnCadaCodificacion) {
    using velmar::plataforma::Codificacion;
    // In Windows-1252 the first two texts start with bytes FE FF and FF FE, the UTF-16 marks;
    // U+FEFF in UTF-8 is the UTF-8 mark itself.
    const QString textos[] = {QStringLiteral("þÿ; nota\r\n[Caja]\r\nCaja=CAJA1\r\n"),
                              QStringLiteral("ÿþ; nota\r\n[Caja]\r\nCaja=CAJA1\r\n"),
                              QStringLiteral("\uFEFF; nota\r\n[Caja]\r\nCaja=CAJA1\r\n")};
    for (const QString &texto : textos)
        for (Codificacion c : {Codificacion::Utf8, Codificacion::Utf8ConBom, Codificacion::Windows1252,
                               Codificacion::Windows1252ConBom, Codificacion::Utf16LE, Codificacion::Utf16BE}) {
            SCOPED_TRACE(texto.left(2).toStdString() + " " + std::to_string(int(c)));
            // Goes in as the wanted encoding and comes out as the one used, so the encoding read
            // back is compared with usada and not with c. U+FEFF, for one, has no Windows-1252
            // code.
            Codificacion usada = c;
            const QByteArray bytes = velmar::plataforma::codificarArchivo(texto, &usada);
            QString leido;
            Codificacion leida;
            ASSERT_TRUE(velmar::plataforma::decodificarArchivo(bytes, &leido, &leida));
            EXPECT_EQ(leido, texto);
            EXPECT_EQ(leida, usada);
        }
}
