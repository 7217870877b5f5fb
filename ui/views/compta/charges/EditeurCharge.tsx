// The fixed-charge form: what, how much, how often, from and until when, category and supplier.
import { Champ, jourIso, saisieMontant, toast, useContexte, majuscule } from "../../../kit";
import { CATEGORIES, RYTHMES_CHARGE, type ChargeFixe, type Frequence } from "../../../ventes/depenses";
import { enregistrerCharge, supprimerCharge, type SaisieCharge } from "../depenses/ecritures";
import { ChampsMontant, FormulaireMontant, useSaisieMontant } from "../depenses/FormulaireMontant";
import styles from "../depenses/depenses.module.css";

function saisie(c: Partial<ChargeFixe> | null): SaisieCharge {
  return {
    id: c?.id,
    libelle: c?.libelle ?? "",
    categorie: c?.categorie || "Logiciels & abonnements",
    montant_ttc: saisieMontant(c?.montant_ttc),
    tva: saisieMontant(c?.tva ?? 0),
    frequence: c?.frequence ?? "mensuelle",
    debut: c?.debut?.slice(0, 10) || jourIso(),
    fin: c?.fin?.slice(0, 10) ?? "",
    fournisseur: c?.fournisseur ?? "",
    a_verifier: c?.a_verifier === true,
    note: c?.note ?? "",
  };
}

export function EditeurCharge({ charge, onFermer }: { charge: Partial<ChargeFixe> | null; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const formulaire = useSaisieMontant<SaisieCharge>(() => saisie(charge), onFermer);
  const { s, changer, agir, effacer } = formulaire;
  const enregistrer = () =>
    agir(async () => {
      if (!entreprise) throw new Error("Aucune entreprise ouverte.");
      await enregistrerCharge(entreprise.id, s);
      toast("Charge enregistrée : ses dépenses se créent toutes seules à chaque échéance");
    });
  const supprimer = () =>
    effacer("Supprimer cette charge ? Les dépenses déjà créées restent dans la compta.", supprimerCharge, "Charge supprimée");

  return (
    <FormulaireMontant
      titre={s.id ? "Charge fixe" : "Nouvelle charge fixe"}
      saisie={formulaire}
      onFermer={onFermer}
      onEnregistrer={() => void enregistrer()}
      onSupprimer={() => void supprimer()}
    >
      <Champ label="Quoi" large>
        <input value={s.libelle} placeholder="Ex. : Supabase Pro" onChange={(e) => changer({ libelle: e.target.value })} autoFocus />
      </Champ>
      <div className={styles.grille}>
        <ChampsMontant saisie={formulaire} />
        <Champ label="Rythme">
          <select value={s.frequence} onChange={(e) => changer({ frequence: e.target.value as Frequence })}>
            {(Object.keys(RYTHMES_CHARGE) as Frequence[]).map((f) => (
              <option key={f} value={f}>
                {majuscule(RYTHMES_CHARGE[f])}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="1re échéance">
          <input type="date" value={s.debut} onChange={(e) => changer({ debut: e.target.value })} />
        </Champ>
        <Champ label="Jusqu'au (facultatif)">
          <input type="date" value={s.fin} onChange={(e) => changer({ fin: e.target.value })} />
        </Champ>
        <Champ label="Catégorie">
          <select value={s.categorie} onChange={(e) => changer({ categorie: e.target.value })}>
            {CATEGORIES.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Fournisseur">
          <input value={s.fournisseur} onChange={(e) => changer({ fournisseur: e.target.value })} />
        </Champ>
      </div>
      <label className={styles.case}>
        <input type="checkbox" checked={s.a_verifier} onChange={(e) => changer({ a_verifier: e.target.checked })} />
        Montant à vérifier sur la prochaine facture
      </label>
    </FormulaireMontant>
  );
}
