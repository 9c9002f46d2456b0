/*
 * Turns the rows of an account inquiry into a printable statement. fijar copies the rows, the
 * contact, the rate and the aging into memory, leer hands those copies to the print without
 * querying anything, and incorporado lays out a page whose fields are bound to the names columnas
 * lists. fijar therefore has to run before leer, and each call to it replaces the previous
 * statement. Values meet their columns by position alone, so the two name tables and the order in
 * which fijar appends values have to change together.
 */
#include "EstadoDeCuenta.h"

#include "ConstructorDiseno.h"
#include "Correo.h"
#include "TDM.h"

namespace velmar {

namespace {

// Columns that differ per row, read from the inquiry's record under these same names, except
// SumaGrupo, which fijar derives. It takes that value from position 10 of the row being built,
// counting from zero, which is Balance; a name inserted before Balance, or SumaGrupo moved ahead
// of it, would break the currency total.
const char *const deLaFila[] = {"IdDocumento", "IdMoneda", "DocumentoNC", "Numero",      "Referencia",
                                "Fecha",       "Tipo",     "Monto",       "TotalDebito", "TotalCredito",
                                "Balance",     "Dias",     "SumaGrupo"};
// Columns that carry the same value on every row. comun_ follows this order: nine single values,
// IdContacto to ResBalance, then the six aging buckets, fifteen in all. A name added here needs
// its value at the same place in fijar.
const char *const comunes[] = {"IdContacto", "ContactoNombre", "DireccionComercial", "Comunicacion", "Tasa",
                               "Al",         "Archivo",        "ResMoneda",          "ResBalance",   "ResActual",
                               "ResDe1a30",  "ResDe31a60",     "ResDe61a90",         "ResDe91a120",  "ResDe121aMas"};

} // namespace

// Row columns come first and common ones after, matching the fila + comun_ that fijar stores: 13 +
// 15 names for 28 values.
QStringList EstadoDeCuenta::columnas() {
    QStringList c;
    for (const char *n : deLaFila)
        c << QLatin1String(n);
    for (const char *n : comunes)
        c << QLatin1String(n);
    return c;
}

void EstadoDeCuenta::fijar(const std::vector<QSqlRecord> &filas, const QSqlRecord &contacto,
                           const FilaAntiguedad &resumen, const QString &monedaResumen, const QString &tasa,
                           const QDate &hoy) {
    // The code and name fields are called differently for customers and suppliers, so the
    // receivables name is translated by the profile; the address and Comunicacion fields share one
    // name in both.
    const QString codigo = contacto.value(perfil_.nombre(QStringLiteral("IdCliente"))).toString();
    // The file's name without its extension; the output service adds it and keeps it in the folder.
    QString archivo = archivoEstadoDeCuenta(codigo, hoy);
    // Exactly four characters go, a dot and a three-letter extension. The result fills the Archivo
    // column, the one columnaNumero names.
    archivo.chop(4);
    comun_ = {codigo,
              contacto.value(perfil_.nombre(QStringLiteral("ClienteNombre"))),
              contacto.value(QStringLiteral("DireccionComercial")),
              contacto.value(QStringLiteral("Comunicacion")),
              tasa,
              hoy.toString(QStringLiteral("dd/MM/yyyy")),
              archivo,
              monedaResumen,
              QVariant::fromValue(resumen.Balance)};
    // The buckets are appended in the order of the array, which has to stay that of ResActual to
    // ResDe121aMas.
    for (const Dinero &d : resumen.tramos)
        comun_ << QVariant::fromValue(d);
    filas_.clear();
    for (const QSqlRecord &r : filas) {
        QVariantList fila;
        // One value is appended per name whatever the record holds: QSqlRecord gives an invalid
        // QVariant for a field it lacks, so the columns after it do not shift.
        for (const char *n : deLaFila) {
            const QString campo = QLatin1String(n);
            // The currency total: the balances, in every mode alike.
            if (campo == u"SumaGrupo")
                fila << fila[10];
            else if (campo == u"Numero")
                fila << r.value(campo).toString().trimmed();
            else if (campo.startsWith(u"Monto") || campo.startsWith(u"Total") || campo == u"Balance")
                fila << QVariant::fromValue(Dinero::desdeVariant(r.value(campo)));
            else
                fila << r.value(campo);
        }
        filas_.push_back(fila + comun_);
    }
}

// Both ids are ignored, since the rows were chosen when fijar ran. With no rows, 13 blank values
// stand in for the row columns so that comun_ still lands under its own names.
std::unique_ptr<FilasEnMemoria> EstadoDeCuenta::leer(int, int) {
    auto f = std::make_unique<FilasEnMemoria>(columnas());
    for (const QVariantList &fila : filas_)
        f->agregar(fila);
    // A statement without rows still prints its contact and aging.
    if (filas_.empty()) f->agregar(QVariantList(std::size(deLaFila)) + comun_);
    return f;
}

// The profile decides which table of contacts the code belongs to, as the same code could name a
// customer or a supplier.
QString EstadoDeCuenta::correoDe(TDM &tdm, const QString &contacto) const {
    return perfil_.cxc ? tdm.EmailCliente(contacto) : tdm.EmailSuplidor(contacto);
}

// Measures are in millimetres on a letter page: 215.9 less two margins of 6.35 leaves 203.2, and
// the rightmost fields end at 203. The column titles sit at 56 and are 5 high, so they end just
// inside the 62 of the header band.
Diseno EstadoDeCuenta::incorporado() const {
    const QString dinero = QStringLiteral("#,0.00;-#,0.00");
    const QString sucursal = QStringLiteral("Sucursal");
    ConstructorDiseno c(informe());
    c.papel(215.9, 279.4).margenes(6.35).encabezado(62);
    c.campo(QStringLiteral("SucursalNombre"), {0, 0, 140, 6}).de(sucursal).negrita().puntos(12);
    c.campo(QStringLiteral("Direccion"), {0, 6, 140, 5}).de(sucursal);
    c.campo(QStringLiteral("Telefono1Fax"), {0, 11, 140, 5}).de(sucursal);
    c.etiqueta(QStringLiteral("ESTADO DE CUENTA"), {140, 0, 63, 7}).negrita().puntos(13).derecha();
    c.etiqueta(QStringLiteral("Al "), {150, 8, 15, 5}).campo(QStringLiteral("Al"), {165, 8, 38, 5}).derecha();
    c.campo(QStringLiteral("IdContacto"), {0, 20, 30, 5}).negrita();
    c.campo(QStringLiteral("ContactoNombre"), {31, 20, 120, 5}).negrita();
    c.campo(QStringLiteral("DireccionComercial"), {0, 26, 160, 5});
    c.campo(QStringLiteral("Comunicacion"), {0, 32, 160, 5});
    c.etiqueta(QStringLiteral("Tasa = "), {150, 20, 15, 5}).campo(QStringLiteral("Tasa"), {165, 20, 25, 5}).derecha();
    c.etiqueta(QStringLiteral("x 1"), {191, 20, 12, 5});
    // One table drives both the titles and the detail fields, so a title cannot drift from its
    // column. An entry marked numero is aligned right in both places.
    const struct {
        const char *titulo, *campo;
        double x, ancho;
        bool numero;
    } columnas[] = {{"FECHA", "Fecha", 0, 18, false},
                    {"DOC.", "DocumentoNC", 19, 14, false},
                    {"NUMERO", "Numero", 34, 18, false},
                    {"REFERENCIA", "Referencia", 53, 30, false},
                    {"MONTO", "Monto", 84, 22, true},
                    {"DEBITO", "TotalDebito", 107, 20, true},
                    {"CREDITO", "TotalCredito", 128, 20, true},
                    {"BALANCE", "Balance", 149, 22, true},
                    {"DIAS", "Dias", 172, 12, true},
                    {"MONEDA", "IdMoneda", 185, 18, false}};
    // Payables have no Dias column. Positions are absolute, so skipping it leaves a gap from 172
    // to 184 and moves nothing else; the detail loop has to skip it too.
    for (const auto &col : columnas) {
        if (!perfil_.cxc && QLatin1String(col.campo) == QLatin1String("Dias")) continue;
        c.etiqueta(QLatin1String(col.titulo), {col.x, 56, col.ancho, 5}).negrita();
        if (col.numero) c.derecha();
    }
    // The total adds SumaGrupo within one currency: balances of 100.00 and 50.00 print 150.00. Its
    // box ends at 171, the right edge of the BALANCE column, so the figures line up.
    c.grupo(QStringLiteral("grIdMoneda"), QStringLiteral("IdMoneda"))
        .pieGrupo(7)
        .etiqueta(QStringLiteral("Total:"), {110, 1, 30, 5})
        .negrita()
        .campo(QStringLiteral("IdMoneda"), {185, 1, 18, 5})
        .suma(QStringLiteral("SumaGrupo"), {141, 1, 30, 5}, QStringLiteral("grIdMoneda"))
        .formato(dinero)
        .derecha()
        .negrita();
    c.detalle(5);
    for (const auto &col : columnas) {
        if (!perfil_.cxc && QLatin1String(col.campo) == QLatin1String("Dias")) continue;
        c.campo(QLatin1String(col.campo), {col.x, 0, col.ancho, 4.5});
        if (col.numero) c.derecha();
        // Dias is aligned as a number but is a count of days, so it gets no money format.
        if (col.numero && QLatin1String(col.campo) != QLatin1String("Dias")) c.formato(dinero);
        if (QLatin1String(col.campo) == QLatin1String("Fecha")) c.formato(QStringLiteral("dd/mm/yyyy"));
    }
    // The aging at every page's foot, with the program's name and the page.
    c.pie(18);
    const char *const titulos[] = {"Balance", "Actual", "De1a30", "De31a60", "De61a90", "De91a120", "MásDe120"};
    const char *const campos[] = {"ResBalance", "ResActual",   "ResDe1a30",   "ResDe31a60",
                                  "ResDe61a90", "ResDe91a120", "ResDe121aMas"};
    // Titles and fields pair up by index. The step of 26 puts the seventh at 156, ending at 181,
    // just before the currency at 183. The titles go through fromUtf8 because one has an accent.
    for (int i = 0; i < 7; ++i) {
        c.etiqueta(QString::fromUtf8(titulos[i]), {i * 26.0, 0, 25, 5}).negrita().derecha();
        c.campo(QLatin1String(campos[i]), {i * 26.0, 5, 25, 5}).formato(dinero).derecha();
    }
    c.etiqueta(QStringLiteral("Moneda"), {183, 0, 20, 5}).negrita();
    c.campo(QStringLiteral("ResMoneda"), {183, 5, 20, 5});
    c.etiqueta(QStringLiteral("Velmar"), {0, 12, 40, 5});
    c.sistema(ValorSistema::Pagina, {183, 12, 20, 5}).derecha();
    return c.construir();
}

} // namespace velmar
