// The expense form: label, amounts, date, category, supplier, note and receipt; saves by update or
// insert and hands a new row to its caller (the bank links its movement to it).
import { useState } from "react";
import { texteErreur } from "../../../donnees";
import { Bouton, Champ, confirmer, jourIso, Modale, saisieMontant, toast, useContexte } from "../../../kit";
import { CATEGORIES, type Depense } from "../../../ventes/depenses";
import { enregistrerDepense, lectureMontants, supprimerDepense, type SaisieDepense } from "./ecritures";
import { Justificatif } from "./Justificatif";
import styles from "./depenses.module.css";

export const DEPENSE_VIDE: Partial<Depense> = { categorie: "Autre", tva: 0 };

function saisie(d: Partial<Depense>): SaisieDepense {
  return {
    id: d.id, date: d.date?.slice(0, 10) || jourIso(), libelle: d.libelle ?? "", categorie: d.categorie || "Autre",
    montant_ttc: saisieMontant(d.montant_ttc), tva: saisieMontant(d.tva ?? 0), fournisseur: d.fournisseur ?? "",
    note: d.note ?? "", justificatif: d.justificatif ?? null,
  };
}

export function EditeurDepense({ d, onFermer, onCree }: { d: Partial<Depense>; onFermer: () => void; onCree?: (d: Depense) => void }) {
  const { entreprise } = useContexte();
  const [s, setS] = useState<SaisieDepense>(() => saisie(d));
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState("");
  const changer = (champs: Partial<SaisieDepense>) => setS((x) => ({ ...x, ...champs }));
  const categories: string[] = [...CATEGORIES];
  if (s.categorie && !categories.includes(s.categorie)) categories.push(s.categorie);
  const lecture = lectureMontants(s.montant_ttc, s.tva);
  const pret = s.libelle.trim() !== "" && lecture.montant !== 0 && !lecture.erreur;

  const agir = async (action: () => Promise<void>) => {
    setEnCours(true);
    setErreur("");
    try {
      await action();
      onFermer();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  };
  const enregistrer = () => agir(async () => {
    if (!entreprise) throw new Error("Aucune entreprise ouverte.");
    const ligne = await enregistrerDepense(entreprise.id, s);
    toast(s.id ? "Dépense enregistrée" : "Dépense ajoutée");
    if (!s.id) onCree?.(ligne);
  });
  const effacer = async () => {
    if (!s.id || !(await confirmer("Supprimer cette dépense ?"))) return;
    const id = s.id;
    await agir(async () => {
      await supprimerDepense(id);
      toast("Dépense supprimée");
    });
  };

  return (
    <Modale titre={s.id ? "Dépense" : "Nouvelle dépense"} onFermer={onFermer} pied={
      <>
        {s.id && <Bouton variante="danger" icone="poubelle" onClick={() => void effacer()} disabled={enCours}>Supprimer</Bouton>}
        <Bouton onClick={onFermer}>Annuler</Bouton>
        <Bouton variante="principal" onClick={() => void enregistrer()} disabled={!pret || enCours}>Enregistrer</Bouton>
      </>
    }>
      <div className={styles.pile}>
        <Champ label="Libellé" large>
          <input value={s.libelle} placeholder="Ex. : Shampoings pro (lot de 6)" onChange={(e) => changer({ libelle: e.target.value })} autoFocus />
        </Champ>
        <div className={styles.grille}>
          <Champ label="Montant TTC (€)" aide={lecture.erreur && <span className="ton-rouge">{lecture.erreur}</span>}><input inputMode="decimal" value={s.montant_ttc} onChange={(e) => changer({ montant_ttc: e.target.value })} /></Champ>
          <Champ label="Dont TVA (€)"><input inputMode="decimal" value={s.tva} onChange={(e) => changer({ tva: e.target.value })} /></Champ>
          <Champ label="Date"><input type="date" value={s.date} onChange={(e) => changer({ date: e.target.value })} /></Champ>
          <Champ label="Catégorie">
            <select value={s.categorie} onChange={(e) => changer({ categorie: e.target.value })}>
              {categories.map((c) => <option key={c} value={c}>{c}</option>)}
            </select>
          </Champ>
          <Champ label="Fournisseur"><input value={s.fournisseur} onChange={(e) => changer({ fournisseur: e.target.value })} /></Champ>
          <Champ label="Note"><input value={s.note} onChange={(e) => changer({ note: e.target.value })} /></Champ>
        </div>
        <div className="champ large">
          <span className="champ-label">Justificatif</span>
          {entreprise && <Justificatif chemin={s.justificatif} onChange={(justificatif) => changer({ justificatif })} entreprise={entreprise.id} />}
          <span className="champ-aide">Photo du ticket ou facture du fournisseur (image ou PDF). Gardé avec la dépense, visible par l'équipe et le comptable.</span>
        </div>
        {erreur && <p className={styles.erreur} role="alert">{erreur}</p>}
      </div>
    </Modale>
  );
}
