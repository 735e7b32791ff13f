#pragma once
// The program's raised error: a number, the source that raised it and a description. Procedures
// with an error handler catch it and report it in their own box.
#include <QString>
#include <exception>

namespace platform {

class AppError : public std::exception {
public:
    AppError(long number, QString source, QString description)
        : number_(number), source_(std::move(source)), description_(std::move(description)) {}

    long Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }
    const char* what() const noexcept override;

private:
    long number_;
    QString source_;
    QString description_;
    mutable QByteArray what_;
};

// The error a handler is dealing with, read by MsgError. ErrScope makes an error current for the
// length of a handler block; with none current the number reads 0 and the description "".
const AppError* CurrentError();
class ErrScope {
public:
    explicit ErrScope(const AppError& e);
    ~ErrScope();
    ErrScope(const ErrScope&) = delete;
    ErrScope& operator=(const ErrScope&) = delete;

private:
    const AppError* previous_;
};

// The handler box of a procedure: "Error N (description) in procedure WHERE", OK button, under
// the program's title. WHERE names the procedure and its module, for example
// "GetName_Prod of Module modMain_SQL".
QString ErrBoxText(const AppError& e, const QString& where);
void ErrBox(const AppError& e, const QString& where);

}  // namespace platform
