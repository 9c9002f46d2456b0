#pragma once
// A layout bound to its data for one print: the master data set, single-row data sets, texts set
// by code, calculations by name and the print date. `paginar` lays out every page at once;
// `paginarAlVuelo` counts them and lays out the first, the others when they are first drawn. Both
// give preview, printer and PDF the same pages.
#include "Diseno.h"
#include "DocumentoPaginado.h"
#include "FuenteDatos.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

namespace velmar {

// What a calculation may read: the current row of the master data set, or a single-row data set.
class ContextoCalculo {
public:
    virtual ~ContextoCalculo() = default;
    virtual QVariant valor(const QString &campo, const QString &datos = {}) const = 0;
};
using Calculo = std::function<QVariant(const ContextoCalculo &)>;

class Informe {
public:
    explicit Informe(Diseno diseno) : diseno_(std::move(diseno)) {}

    // The data sets are not owned. `paginar` reads them while it runs; after `paginarAlVuelo` the
    // master data set (which it walks twice) must stay, its position untouched by anyone else,
    // and the calculations valid, as long as the document has pages to lay out.
    void fijarPrincipal(FuenteDatos &datos) { principal_ = &datos; }
    void agregarDatos(const QString &nombre, FuenteDatos &datos) { otros_.push_back({nombre, &datos}); }
    // Text of the labels of that name, in place of the layout's.
    void fijarTexto(const QString &etiqueta, const QString &texto) { textos_.insert(etiqueta, texto); }
    void registrarCalculo(const QString &nombre, Calculo calculo) { calculos_.insert(nombre, std::move(calculo)); }
    // The print date and time of the system values (the server's); the workstation's by default.
    void fijarFechaHora(const QDateTime &fechaHora) { fechaHora_ = fechaHora; }
    // Print job and preview caption; the layout's name by default.
    void fijarTitulo(const QString &titulo) { titulo_ = titulo; }

    const Diseno &diseno() const { return diseno_; }
    std::unique_ptr<DocumentoPaginado> paginar() const;
    std::unique_ptr<DocumentoPaginado> paginarAlVuelo() const;

private:
    friend class Paginador;
    struct Otro {
        QString nombre;
        FuenteDatos *datos;
    };
    Diseno diseno_;
    FuenteDatos *principal_ = nullptr;
    std::vector<Otro> otros_;
    QHash<QString, QString> textos_;
    QHash<QString, Calculo> calculos_;
    QDateTime fechaHora_;
    QString titulo_;
};

} // namespace velmar
