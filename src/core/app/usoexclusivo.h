#pragma once
// The company-year file held exclusively for the length of a scope: one connection from the
// moment it is taken until the operation ends, so that no other workstation can take the file
// in between. However the scope is left, the file is opened shared again with the company
// cursors and their controls.
class UsoExclusivoFirma {
public:
    // Refused (another workstation has the file): the user has been told and the file stays
    // open shared as it was.
    UsoExclusivoFirma();
    ~UsoExclusivoFirma();
    UsoExclusivoFirma(const UsoExclusivoFirma &) = delete;
    UsoExclusivoFirma &operator=(const UsoExclusivoFirma &) = delete;

    bool ok() const { return ok_; }
    // The file is gone (its year was deleted): the end of the scope leaves it closed.
    void ficheiroApagado() { reabrir_ = false; }

private:
    bool ok_ = false;
    bool reabrir_ = true;
};
