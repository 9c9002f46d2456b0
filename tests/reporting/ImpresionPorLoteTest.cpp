// Batch printing of saved documents: the data text and layout of every kind, the columns computed
// for printing, and the dialog as the document windows open it through the registry, driven by
// keys and clicks: the ranges it proposes, the documents it takes, one preview for the run, and
// the documents sent to the private CUPS-PDF queue without a dialog.
#include "../core/ConVentanaPrincipal.h"
#include "ArchivoDiseno.h"
#include "CajaFecha.h"
#include "ColaCups.h"
#include "ComoPersona.h"
#include "ConstructorDiseno.h"
#include "DialogosEnOrden.h"
#include "DibujoPaginas.h"
#include "Dinero.h"
#include "Impresoras.h"
#include "TfmDlgImpresionPorLote.h"
#include "TfmVistaPreliminar.h"
#include "VentanasReportes.h"
#include "VisorDocumento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <deque>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class PorLote : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        vm().ejecutar(QStringLiteral("UPDATE Sucursales SET pctImpuestoDeVenta = 18 WHERE IdCompania = 1"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) VALUES (1, "
                                     "'C1', 'Colmado Ñandú', '001-0012345-6')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, "
                                     "'V1', 'Vendedor uno')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, "
                                     "ConImpuestoIncluido) VALUES (1, 'P1', 'Nevera', 1)"));
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        alDialogo = dialogosEnOrden(dialogos);
        tdm.Sesion.SucursalNC = QStringLiteral("SD");
        plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{{"Cola"}, "Cola"}; });
        tdm.ImpresoraDocumentos = QStringLiteral("Cola");
    }
    void TearDown() override {
        plataforma::fijarFuenteImpresoras({});
        EXPECT_TRUE(dialogos.empty());
        ConVentanaPrincipal::TearDown();
    }
    // A saved document of one line: 2 of P1 at 118 with the tax included, at 18 %.
    void documento(int tipo, int id, int numero, const char *status = "", const char *usuario = "Admin",
                   const char *contacto = "C1") {
        const db::Parametros p{{"d", tipo},
                               {"t", id},
                               {"n", numero},
                               {"sn", QStringLiteral("DOC-%1").arg(numero)},
                               {"st", QString::fromLatin1(status)},
                               {"u", QString::fromLatin1(usuario)},
                               {"c", QString::fromLatin1(contacto)},
                               {"f", QDateTime(QDate::currentDate(), QTime(9, 0))}};
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "IdMoneda, Tasa, TasaL, Fecha, Numero, strNumero, IdContacto, ContactoNombre, "
                                     "ContactoDireccion, IdTermino, IdVendedor, pctImpuesto, TotalDescuento, "
                                     "TotalImpuesto, TotalGeneral, TotalGastos, Status, TipoCF, AgregadoPor) VALUES "
                                     "(1, 1, :d, :t, 'RD', 1, 1, :f, :n, :sn, :c, 'Colmado Ñandú', 'Calle 1', 'T0', "
                                     "'V1', 18, 0, 36, 236, 5, :st, '01', :u)"),
                      p);
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "Cantidad, IdProductoUnidad, Valor, Descuento, Impuesto, Total, ConImpuesto, "
                                     "ConImpuestoIncluido, FOB, Gastos) VALUES (1, 1, :d, :t, 1, 'A1', 'P1', "
                                     "'Nevera', 2, 'UND', 118, 0, 0, 236, 0, 1, 7, 3)"),
                      {p[0], p[1]});
    }
    // A layout file for the kind's window showing `campo` after a mark of the file.
    void archivo(const char *ventana, const char *informe, const QString &campo) {
        QDir(programa.path()).mkpath(QStringLiteral("Documentos"));
        const Diseno d = ConstructorDiseno(QStringLiteral("archivo"))
                             .papel(215.9, 279.4)
                             .detalle(6)
                             .etiqueta(QStringLiteral("DEL ARCHIVO"), {0, 0, 40, 5})
                             .campo(campo, {40, 0, 100, 5})
                             .construir();
        ASSERT_TRUE(guardarDiseno(d, rutaDiseno(programa.path(), tdm.Sesion.SucursalNC, QString::fromLatin1(ventana),
                                                QString::fromLatin1(informe))));
    }
    CriteriosDeLote hoy(int tipo) const {
        return {tipo, QDate::currentDate(), QDate::currentDate(), 0, 999999, QString(), true};
    }
    std::unique_ptr<DocumentosEnSerie> paginar(int tipo, bool etiqueta = false) {
        return ImpresionPorLote(tdm).paginar(hoy(tipo), etiqueta, QStringLiteral("lote"));
    }
    QVariant columna(int tipo, int id, const char *nombre) {
        const auto filas = ImpresionPorLote(tdm).leer(
            ImpresionPorLote::PrepararPlantilla(tipo, false, tdm.Sesion.CompaniaNombre).texto, {1, 1, tipo, id});
        const int i = filas->indice(QString::fromLatin1(nombre));
        return filas->primero() && i >= 0 ? filas->valor(i) : QVariant(QStringLiteral("(sin fila)"));
    }
    // The batch dialog as a document window of that kind opens it; `persona` drives it.
    void abrirLote(int tipo, const std::function<void(TfmDlgImpresionPorLote &)> &persona) {
        dialogos.push_back([persona](QDialog &d) {
            auto *lote = qobject_cast<TfmDlgImpresionPorLote *>(&d);
            EXPECT_TRUE(lote);
            if (lote) persona(*lote);
            if (d.isVisible() && d.result() != QDialog::Accepted) clic(lote->sbCancelar);
            return d.result();
        });
        AbrirImpresionPorLote(principal.get(), tipo);
    }
    // The next preview's pages, as texts.
    void esperarVista(QStringList &paginas) {
        dialogos.push_back([&paginas](QDialog &d) {
            auto *v = qobject_cast<TfmVistaPreliminar *>(&d);
            EXPECT_TRUE(v);
            const DocumentoImpreso *doc = v ? v->ppViewer->documento() : nullptr;
            if (const auto *serie = dynamic_cast<const DocumentosEnSerie *>(doc))
                for (int i = 0; i < serie->cantidadPaginas(); ++i)
                    paginas << serie->textoPagina(i);
            return int(QDialog::Rejected);
        });
    }

    std::deque<PasoDeDialogo> dialogos;
};

// Every kind prints its own data text: a layout file binding a column only that text has shows
// its value, and without the file the built-in letter layout shows the document.
TEST_P(PorLote, CadaTipoImprimeSuTextoConYSinArchivo) {
    struct Caso {
        int tipo;
        const char *ventana, *campo, *valor;
    };
    const Caso casos[] = {
        {4, "fmFacturacion", "NCF_Leyenda", "FACTURA VALIDA PARA CREDITO FISCAL"},
        {27, "fmPuntoDeVenta", "ContactoRNC_ConTitulo", "CEDULA: 001-0012345-6"},
        {9, "fmReciboDeMercancia", "EProductoNombre", "E Nevera"},
        {17, "fmAjusteDeEntrada", "IdAlmacen", "A1"},
        {18, "fmAjusteDeSalida", "IdAlmacen", "A1"},
        {19, "fmDevolucionDeVenta", "IdVendedor", "V1"},
        {20, "fmDevolucionDeVentaInvendible", "IdVendedor", "V1"},
        {22, "fmDevolucionDeCompra", "VendedorNombre", "Vendedor uno"},
        {32, "fmSalidaDeAlmacen", "IdAlmacen", "A1"},
    };
    int id = 100;
    for (const Caso &c : casos)
        documento(c.tipo, ++id, c.tipo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto incorporado = paginar(c.tipo);
        ASSERT_EQ(incorporado->cantidadPaginas(), 1);
        EXPECT_EQ(incorporado->tamanoMm(0), QSizeF(215.9, 279.4));
        const QString texto = incorporado->textoPagina(0);
        for (const QString &t : {QStringLiteral("FACTURA"), QStringLiteral("DOC-%1").arg(c.tipo),
                                 QStringLiteral("CODIGO"), QStringLiteral("Nevera")})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("DEL ARCHIVO")));

        archivo(c.ventana, "ppRTrans", QString::fromLatin1(c.campo));
        const auto conArchivo = paginar(c.tipo);
        ASSERT_EQ(conArchivo->cantidadPaginas(), 1);
        EXPECT_EQ(conArchivo->textoPagina(0).trimmed(),
                  (QStringLiteral("DEL ARCHIVO ") + QString::fromUtf8(c.valor)).trimmed());
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // A kind outside the table has no text: nothing to print.
    documento(5, 999, 5);
    EXPECT_EQ(paginar(5)->cantidadPaginas(), 0);
}

// A tax-included price prints net of its tax, on the invoice (by the line's flags) and on the
// sales return (by the product's): 118 at 18 % for 2 units prints 100.00, 36.00 and 200.00.
TEST_P(PorLote, ElPrecioConImpuestoIncluidoSeImprimeNeto) {
    documento(4, 1, 1);
    documento(19, 2, 1);
    documento(22, 3, 1);
    // A line without the tax included keeps its price and tax.
    documento(17, 4, 1);
    struct Caso {
        int tipo, id;
        const char *valor, *impuesto, *importe;
    };
    const Caso casos[] = {{4, 1, "100.00", "36.00", "200.00"},
                          {19, 2, "100.00", "36.00", "200.00"},
                          {22, 3, "100.00", "36.00", "200.00"},
                          {17, 4, "118.00", "0.00", nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto dinero = [&](const char *n) { return Dinero::desdeVariant(columna(c.tipo, c.id, n)).aTexto(2); };
        EXPECT_EQ(dinero("Valor"), QString::fromLatin1(c.valor));
        EXPECT_EQ(dinero("Impuesto"), QString::fromLatin1(c.impuesto));
        if (c.importe) { EXPECT_EQ(dinero("Importe"), QString::fromLatin1(c.importe)); }
    }
}

// The invoice's computed marks: the customer's RNC with its title, the receipt's legend, "COPIA"
// once printed, "NULO" when void; a customer that is gone does not lose the document; and the one
// company's variant.
TEST_P(PorLote, LasMarcasDeLaFactura) {
    documento(4, 1, 1);
    documento(4, 2, 2, "N");
    documento(4, 3, 3, "", "Admin", "YA-NO-ESTA");
    vm().ejecutar(QStringLiteral("INSERT INTO Impresos (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Usuario, Fecha) VALUES (1, 1, 4, 2, 'Admin', :f)"),
                  {{"f", QDateTime::currentDateTime()}});
    struct Caso {
        int id;
        const char *columna, *valor;
    };
    const Caso casos[] = {{1, "ContactoRNC_ConTitulo", "CEDULA: 001-0012345-6"},
                          {1, "NCF_Leyenda", "FACTURA VALIDA PARA CREDITO FISCAL"},
                          {1, "sImpreso", ""},
                          {1, "Status", ""},
                          {2, "sImpreso", "COPIA"},
                          {2, "Status", "NULO"},
                          {3, "ContactoNombre", "Colmado Ñandú"},
                          {3, "ContactoRNC_ConTitulo", "RNC: "}};
    for (const Caso &c : casos)
        EXPECT_EQ(columna(4, c.id, c.columna).toString(), QString::fromUtf8(c.valor)) << c.id << " " << c.columna;

    // The one company's variant: lines by product code, never "COPIA", no TasaL.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'A0', "
                                 "'Abanico')"));
    vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdProducto, ProductoNombre, Cantidad, Valor) "
                                 "VALUES (1, 1, 4, 2, 2, 'A0', 'Abanico', 1, 5)"));
    EXPECT_EQ(columna(4, 2, "sImpreso").toString(), QStringLiteral("COPIA"));
    EXPECT_NE(columna(4, 2, "TasaL").toString(), QStringLiteral("(sin fila)"));
    tdm.Sesion.CompaniaNombre = QStringLiteral("Halvern & Co. C. por A.");
    EXPECT_EQ(columna(4, 2, "IdProducto").toString(), QStringLiteral("A0"));
    EXPECT_EQ(columna(4, 2, "sImpreso").toString(), QString());
    EXPECT_EQ(columna(4, 2, "TasaL").toString(), QStringLiteral("(sin fila)"));
}

// The dialog as a window opens it: today and the login name, the range they span; the user box
// emptied takes every user; void documents only when asked, though the range spans them; an empty
// printer box refuses; "Vista" shows the whole run in one preview and closes.
TEST_P(PorLote, ElDialogoBuscaLosDocumentosDelRango) {
    documento(4, 30, 3);
    documento(4, 10, 1);
    documento(4, 20, 2, "N");
    documento(4, 40, 4, "", "OTRO");
    struct Caso {
        const char *usuario; // nullptr: as proposed
        bool nulos;
        const char *impresora;
        int desde, hasta;
        QStringList numeros; // in the preview, in order
        QStringList mensajes;
    };
    const Caso casos[] = {
        {nullptr, false, "Cola", 1, 3, {"DOC-1", "DOC-3"}, {}},
        {nullptr, true, "Cola", 1, 3, {"DOC-1", "DOC-2", "DOC-3"}, {}},
        {"", false, "Cola", 1, 4, {"DOC-1", "DOC-3", "DOC-4"}, {}},
        {"OT", true, "Cola", 4, 4, {"DOC-4"}, {}},
        {"NADIE", true, "Cola", 0, 0, {}, {}},
        {nullptr, false, "", 1, 3, {}, {QStringLiteral("Especifique la impresora.")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuario ? c.usuario : "(propuesto)");
        mensajes.mostrados.clear();
        QStringList paginas;
        bool cerrado = false;
        abrirLote(4, [&](TfmDlgImpresionPorLote &lote) {
            EXPECT_EQ(lote.cmbFDesde->fecha(), QDate::currentDate());
            EXPECT_EQ(lote.cmbFHasta->fecha(), QDate::currentDate());
            EXPECT_EQ(lote.cmbUsuario->currentText(), QStringLiteral("Admin"));
            EXPECT_EQ(lote.cmbImpresora->currentText(), QStringLiteral("Cola"));
            if (c.usuario) {
                reescribir(lote.cmbUsuario->lineEdit(), QString::fromLatin1(c.usuario));
                if (!*c.usuario) pulsar(Qt::Key_Delete);
                pulsar(Qt::Key_Return); // leaving the box proposes the range again
            }
            EXPECT_EQ(lote.seNDesde->text(), QString::number(c.desde));
            EXPECT_EQ(lote.seNHasta->text(), QString::number(c.hasta));
            if (c.nulos) clic(lote.chkNulos);
            reescribir(lote.cmbImpresora->lineEdit(), QString::fromLatin1(c.impresora));
            if (!*c.impresora) pulsar(Qt::Key_Delete);
            if (!c.numeros.isEmpty()) esperarVista(paginas);
            clic(lote.sbVista);
            cerrado = lote.result() == QDialog::Accepted;
        });
        EXPECT_EQ(mensajes.textos(), c.mensajes);
        EXPECT_EQ(cerrado, c.mensajes.isEmpty());
        ASSERT_EQ(paginas.size(), c.numeros.size());
        for (int i = 0; i < paginas.size(); ++i)
            EXPECT_TRUE(paginas[i].contains(c.numeros[i])) << i << ": " << paginas[i].toStdString();
    }
}

// "Etiqueta": the invoice's own label file, another kind's document file, else the built-in
// label of 139.7 x 88.9 mm with the number.
TEST_P(PorLote, LaEtiquetaUsaSuArchivoOLaIncorporada) {
    documento(4, 1, 7);
    documento(19, 2, 8);
    for (const int tipo : {4, 19}) {
        const auto etiqueta = paginar(tipo, true);
        ASSERT_EQ(etiqueta->cantidadPaginas(), 1);
        EXPECT_EQ(etiqueta->tamanoMm(0), QSizeF(139.7, 88.9));
        EXPECT_TRUE(etiqueta->textoPagina(0).contains(QStringLiteral("DOC-%1").arg(tipo == 4 ? 7 : 8)));
        EXPECT_TRUE(etiqueta->textoPagina(0).contains(QStringLiteral("Colmado Ñandú")))
            << etiqueta->textoPagina(0).toStdString();
    }
    archivo("fmFacturacion", "ppREtiqueta", QStringLiteral("Numero"));
    archivo("fmDevolucionDeVenta", "ppRTrans", QStringLiteral("IdVendedor"));
    EXPECT_EQ(paginar(4, true)->textoPagina(0).trimmed(), QStringLiteral("DEL ARCHIVO DOC-7"));
    EXPECT_EQ(paginar(19, true)->textoPagina(0).trimmed(), QStringLiteral("DEL ARCHIVO V1"));
    // The invoice's document file is not its label.
    EXPECT_EQ(paginar(4, false)->tamanoMm(0), QSizeF(215.9, 279.4));
    EXPECT_FALSE(paginar(4, false)->textoPagina(0).contains(QStringLiteral("DEL ARCHIVO")));
}

// The built-in label prints the number and the status in red, the rest in black: drawn at 10
// pixels per millimetre, red shows only in the band of the number and the status.
TEST_P(PorLote, LaEtiquetaIncorporadaImprimeNumeroYEstadoEnRojo) {
    documento(4, 1, 7, "N");
    const auto etiqueta = paginar(4, true);
    ASSERT_EQ(etiqueta->cantidadPaginas(), 1);
    for (const char *texto : {"DOC-7", "NULO"})
        EXPECT_TRUE(etiqueta->textoPagina(0).contains(QLatin1String(texto))) << etiqueta->textoPagina(0).toStdString();
    QImage pagina(1397, 889, QImage::Format_ARGB32);
    pagina.fill(Qt::white);
    QPainter pintor(&pagina);
    prepararPintor(pintor, 10);
    etiqueta->dibujar(0, pintor);
    pintor.end();
    // Rows in millimetres from the paper's top: the label's band starts at its 6.35 mm margin.
    const auto contar = [&](double desdeMm, double hastaMm, double izquierdaMm, double derechaMm, bool rojo) {
        int n = 0;
        for (int y = int(desdeMm * 10); y < int(hastaMm * 10); ++y)
            for (int x = int(izquierdaMm * 10); x < int(derechaMm * 10); ++x) {
                const QColor c = pagina.pixelColor(x, y);
                const bool esRojo = c.red() > 150 && c.green() < 110 && c.blue() < 110;
                const bool esNegro = c.red() < 110 && c.green() < 110 && c.blue() < 110;
                n += rojo ? esRojo : esNegro;
            }
        return n;
    };
    EXPECT_GT(contar(36.35, 48.35, 6.35, 86.35, true), 100);  // "DOC-7"
    EXPECT_GT(contar(38.35, 46.35, 91.35, 133.35, true), 50); // "NULO"
    EXPECT_EQ(contar(36.35, 48.35, 6.35, 133.35, false), 0);  // nothing else in that band
    EXPECT_GT(contar(6.35, 35, 6.35, 133.35, false), 100);    // the customer, in black
    EXPECT_EQ(contar(6.35, 35, 6.35, 133.35, true), 0);
    EXPECT_GT(contar(54.35, 78.35, 6.35, 133.35, false), 1000); // the bar code, in black
    EXPECT_EQ(contar(54.35, 78.35, 6.35, 133.35, true), 0);
}

// "Imprimir" sends each invoice to the printer in the box, in number order, with no dialog.
TEST_P(PorLote, ImprimirEnviaLasFacturasEnOrdenALaCola) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    plataforma::fijarFuenteImpresoras([&cups] { return plataforma::ListaImpresoras{{cups.cola}, cups.cola}; });
    tdm.ImpresoraDocumentos = cups.cola;
    documento(4, 3, 1);
    documento(4, 1, 2);
    documento(4, 2, 3);
    const QString titulo = cups.tituloUnico(("lote " + nombreMotor(GetParam())).toUtf8().constData());
    abrirLote(4, [&](TfmDlgImpresionPorLote &lote) {
        lote.titulo = titulo;
        EXPECT_EQ(lote.cmbImpresora->currentText(), cups.cola);
        clic(lote.sbImprimir);
    });
    const QList<Trabajo> trabajos = cups.esperarTrabajos(titulo, 3);
    ASSERT_EQ(trabajos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString pdf = cups.pdfCompletado(trabajos[i], 1);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(textoPaginaPdf(pdf, 1).contains(QStringLiteral("DOC-%1").arg(i + 1))) << i;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// A role that may not see costs prints goods receipts in a batch as the receipt's own print gives
// them to it: no price, tax or total column and no totals, through the CUPS-PDF queue (which CI
// must have: there the test fails rather than skips). A role that sees costs still gets them.
TEST_P(PorLote, SinVerCostosLosRecibosPorLoteSalenSinCostos) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) {
        if (!qEnvironmentVariableIsEmpty("CI")) FAIL() << ColaCupsDePrueba::sinCups;
        GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    }
    plataforma::fijarFuenteImpresoras([&cups] { return plataforma::ListaImpresoras{{cups.cola}, cups.cola}; });
    tdm.ImpresoraDocumentos = cups.cola;
    documento(9, 1, 1);
    for (const bool veCostos : {false, true}) {
        SCOPED_TRACE(veCostos);
        tdm.Sesion.PuedeVerCostos = veCostos;
        const QString titulo = cups.tituloUnico(
            ("recibos " + nombreMotor(GetParam()) + (veCostos ? " con" : " sin")).toUtf8().constData());
        abrirLote(9, [&](TfmDlgImpresionPorLote &lote) {
            lote.titulo = titulo;
            clic(lote.sbImprimir);
        });
        const QString pdf = cups.pdfCompletado(titulo, 1);
        ASSERT_FALSE(pdf.isEmpty());
        const QString texto = textoPaginaPdf(pdf, 1);
        EXPECT_TRUE(texto.contains(QStringLiteral("DOC-1"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Nevera"))) << texto.toStdString();
        for (const char *costo : {"PRECIO", "TOTAL", "236.00", "118.00", "36.00"})
            EXPECT_EQ(texto.contains(QString::fromLatin1(costo)), veCostos) << costo << "\n" << texto.toStdString();
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

VELMAR_EN_AMBOS_MOTORES(PorLote);

} // namespace
