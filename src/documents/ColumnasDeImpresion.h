#pragma once
// What the print data of every sales document shares (invoice, point of sale, quotation): the
// branch letterhead, the header's contact and the customer read under the same names, and the
// columns computed from them for printing. The header is read as "T", its lines as "D", the
// customer as "C", the product as "Po" and the branch as "S".
#include "Dinero.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QSqlQuery;

namespace velmar {
class FilasEnMemoria;
}

namespace velmar::columnasDeImpresion {

// The select list of what is shared, ending without a comma.
QString seleccion();
// The joins of the letterhead, the header's contact location and the salesperson.
QString uniones();
// The thirteen shipping columns of the header.
const QStringList &gm();
// The branch letterhead's columns, and the customer's address and phones, in their printed order.
const QStringList &sucursal();
const QStringList &cliente();

// The shared columns of one row into `x`: the number, status, printed price and tax, the
// name marks, subtotal, the address and phone texts and the customer's RNC.
void calcular(const QSqlRecord &r, QHash<QString, QVariant> &x);

// Rows of a query into `filas`, in the order of its columns: the columns the query holds, the
// shared computed ones, then the document's own from `propias`. `antes` may mend the read row
// before anything is taken from it. Called once per row (as a row callback or by leerFilas).
using Propias = std::function<void(const QSqlRecord &r, QHash<QString, QVariant> &x)>;
class LectorDeFilas {
public:
    LectorDeFilas(FilasEnMemoria &filas, Propias propias, std::function<void(QSqlRecord &r)> antes = {});
    void operator()(const QSqlQuery &q);

private:
    FilasEnMemoria &filas_;
    QStringList campos_;
    Propias propias_;
    std::function<void(QSqlRecord &r)> antes_;
    std::vector<int> posiciones_; // where each printed column stands in the query, found once
};
void leerFilas(QSqlQuery &q, FilasEnMemoria &filas, const Propias &propias);
// "NULO" for a void document, else empty.
QString estado(const QVariant &status);

// A tax-included price split out of its tax: the net price rounded to the cent, and the tax of
// the quantity (the tax of one rounded, times the quantity).
struct PrecioImpreso {
    Dinero valor, impuesto;
};
PrecioImpreso precioSinImpuesto(const Dinero &valor, const Dinero &cantidad, const Dinero &pct);

// "EProductoNombre", "EConImpuesto", "ProductoNombre_ConImpuesto" and "AConImpuesto" of a line.
void marcasDeImpuesto(const QSqlRecord &r, QHash<QString, QVariant> &x);

// The street joined with ", " to its parts (zip, city, province, country), dropping them from the
// left until the joint exists: a missing part anywhere makes the longer joint null. Null without
// a street.
QVariant direccionComercial(const QVariant &direccion, const QVariantList &partes);

// The address and phone texts of a contact read under the aliases `desde` + "Direccion", "Zip",
// "Ciudad", "Estado", "Pais", "Tel1", "Tel2", "Beeper", "Celular", "Fax", "Email", "Web", into
// `hacia` + "DireccionComercial", "ContactoComercial" and "ContactoDireccionComercial".
void direccionYComunicacion(const QSqlRecord &r, const QString &desde, const QString &hacia,
                            QHash<QString, QVariant> &x);

// "CEDULA: " for an 11-character RNC without hyphens, or an identification without RNC.
QString rncConTitulo(const QString &rnc, const QString &identificacion);

} // namespace velmar::columnasDeImpresion
