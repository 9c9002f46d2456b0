// The RTF output of outside text (a courier application's waybill fields reach the bill of lading
// this way). Input: the texts of two fields, parted by the first line break, in frames and in
// table cells. Whatever they hold, the document's braces stay balanced and every byte written is
// plain ASCII.
#include "ApoyoFuzz.h"
#include "ConstructorDiseno.h"
#include "Informe.h"
#include "Rtf.h"

#include <QGuiApplication>

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char *argv[] = {nombre, nullptr};
    // Laying out measures text: fonts need the GUI application, off screen.
    static const QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const qsizetype salto = texto.indexOf(u'\n');
    velmar::ConstructorDiseno c(QStringLiteral("Guia"));
    c.detalle(20).campo(QStringLiteral("A"), {0, 0, 80, 5}).memo(QStringLiteral("B"), {0, 6, 80, 5});
    // The same texts again in two boxes side by side: a table row's cells.
    c.caja({0, 12, 40, 7}).caja({40, 12, 40, 7});
    c.campo(QStringLiteral("A"), {1, 13, 38, 5}).campo(QStringLiteral("B"), {41, 13, 38, 5});
    velmar::FilasEnMemoria filas(
        {QStringLiteral("A"), QStringLiteral("B")},
        {{salto < 0 ? texto : texto.left(salto), salto < 0 ? QString() : texto.mid(salto + 1)}});
    velmar::Informe informe(c.construir());
    informe.fijarPrincipal(filas);
    const QByteArray rtf = velmar::documentoRtf(*informe.paginar());
    int llaves = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        exigir(uchar(rtf[i]) < 0x80);
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        llaves += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        exigir(llaves >= 0);
    }
    exigir(llaves == 0);
    return 0;
}
