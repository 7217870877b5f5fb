// The expense form: label, amounts, date, category, supplier, note and receipt; saves by update or
// insert and hands a new row to its caller (the bank links its movement to it).
import { Champ, jourIso, saisieMontant, toast, useContexte } from "../../../kit";
import { CATEGORIES, type Depense } from "../../../ventes/depenses";
import { enregistrerDepense, supprimerDepense, type SaisieDepense } from "./ecritures";
import { ChampsMontant, FormulaireMontant, useSaisieMontant } from "./FormulaireMontant";
import { Justificatif } from "./Justificatif";
import styles from "./depenses.module.css";

export const DEPENSE_VIDE: Partial<Depense> = { categorie: "Autre", tva: 0 };

function saisie(d: Partial<Depense>): SaisieDepense {
  return {
    id: d.id,
    date: d.date?.slice(0, 10) || jourIso(),
    libelle: d.libelle ?? "",
    categorie: d.categorie || "Autre",
    montant_ttc: saisieMontant(d.montant_ttc),
    tva: saisieMontant(d.tva ?? 0),
    fournisseur: d.fournisseur ?? "",
    note: d.note ?? "",
    justificatif: d.justificatif ?? null,
  };
}

export function EditeurDepense({ d, onFermer, onCree }: { d: Partial<Depense>; onFermer: () => void; onCree?: (d: Depense) => void }) {
  const { entreprise } = useContexte();
  const formulaire = useSaisieMontant<SaisieDepense>(() => saisie(d), onFermer);
  const { s, changer, agir, effacer } = formulaire;
  const categories: string[] = [...CATEGORIES];
  if (s.categorie && !categories.includes(s.categorie)) categories.push(s.categorie);
  const enregistrer = () =>
    agir(async () => {
      if (!entreprise) throw new Error("Aucune entreprise ouverte.");
      const ligne = await enregistrerDepense(entreprise.id, s);
      toast(s.id ? "Dépense enregistrée" : "Dépense ajoutée");
      if (!s.id) onCree?.(ligne);
    });
  const supprimer = () => effacer("Supprimer cette dépense ?", supprimerDepense, "Dépense supprimée");

  return (
    <FormulaireMontant
      titre={s.id ? "Dépense" : "Nouvelle dépense"}
      saisie={formulaire}
      onFermer={onFermer}
      onEnregistrer={() => void enregistrer()}
      onSupprimer={() => void supprimer()}
    >
      <Champ label="Libellé" large>
        <input
          value={s.libelle}
          placeholder="Ex. : Shampoings pro (lot de 6)"
          onChange={(e) => changer({ libelle: e.target.value })}
          autoFocus
        />
      </Champ>
      <div className={styles.grille}>
        <ChampsMontant saisie={formulaire} />
        <Champ label="Date">
          <input type="date" value={s.date} onChange={(e) => changer({ date: e.target.value })} />
        </Champ>
        <Champ label="Catégorie">
          <select value={s.categorie} onChange={(e) => changer({ categorie: e.target.value })}>
            {categories.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Fournisseur">
          <input value={s.fournisseur} onChange={(e) => changer({ fournisseur: e.target.value })} />
        </Champ>
        <Champ label="Note">
          <input value={s.note} onChange={(e) => changer({ note: e.target.value })} />
        </Champ>
      </div>
      <div className="champ large">
        <span className="champ-label">Justificatif</span>
        {entreprise && (
          <Justificatif chemin={s.justificatif} onChange={(justificatif) => changer({ justificatif })} entreprise={entreprise.id} />
        )}
        <span className="champ-aide">
          Photo du ticket ou facture du fournisseur (image ou PDF). Gardé avec la dépense, visible par l'équipe et le comptable.
        </span>
      </div>
    </FormulaireMontant>
  );
}
