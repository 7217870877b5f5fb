// The template form: its name, what it holds, and for an invoice template its recurrence with the
// next day, the last day and the pause.
import { useState } from "react";
import { texteErreur } from "../../../donnees";
import { Bouton, Champ, confirmer, dateCourte, formaterEuros, lireNombre, Modale, toast, useContexte, texteCompte } from "../../../kit";
import { estRecurrence, premierJourMoisProchain, RECURRENCES, type ModeleDocument, type Recurrence } from "../../../ventes/modeles";
import { enregistrerModele, supprimerModele } from "./ecritures";
import styles from "./modeles.module.css";

/** "Julie Bernard · 2 lignes", or only the lines when the template has no customer. */
export function resumeContenu(m: Pick<ModeleDocument, "contenu">): string {
  const client = (m.contenu?.client_nom ?? "").trim();
  const lignes = texteCompte(m.contenu?.lignes?.length ?? 0, "ligne");
  return client ? `${client} · ${lignes}` : lignes;
}

export function EditeurModele({ m, onFermer }: { m: ModeleDocument; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [s, setS] = useState<ModeleDocument>(() => ({
    ...m,
    prochaine: m.recurrence ? m.prochaine || premierJourMoisProchain() : m.prochaine,
  }));
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState("");
  const changer = (champs: Partial<ModeleDocument>) => setS((x) => ({ ...x, ...champs }));
  const facture = s.type !== "devis";
  const stocke = Boolean(m.id);

  const agir = async (action: () => Promise<boolean>) => {
    setEnCours(true);
    setErreur("");
    try {
      if (await action()) onFermer();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  };

  const enregistrer = () =>
    agir(async () => {
      if (!entreprise) throw new Error("Aucune entreprise ouverte.");
      const { id, ligne, erreur: echec } = await enregistrerModele(entreprise.id, s);
      if (echec) {
        changer({ id });
        setErreur(echec);
        return false;
      }
      toast(
        ligne.recurrence && ligne.prochaine
          ? `Récurrente : la prochaine facture se crée en brouillon le ${dateCourte(ligne.prochaine)}`
          : "Modèle enregistré",
      );
      return true;
    });

  const effacer = async () => {
    const id = s.id;
    if (!id || !(await confirmer("Supprimer ce modèle ? Les factures déjà créées restent."))) return;
    await agir(async () => {
      await supprimerModele(id);
      toast("Modèle supprimé");
      return true;
    });
  };

  const choisirRecurrence = (valeur: string) => {
    const recurrence: Recurrence | null = estRecurrence(valeur) ? valeur : null;
    changer({ recurrence, prochaine: recurrence ? s.prochaine || premierJourMoisProchain() : null, fin: recurrence ? s.fin : null });
  };

  return (
    <Modale
      titre={stocke ? "Modèle" : "Enregistrer comme modèle"}
      onFermer={onFermer}
      pied={
        <>
          {stocke && (
            <Bouton variante="danger" icone="poubelle" onClick={() => void effacer()} disabled={enCours}>
              Supprimer
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" onClick={() => void enregistrer()} disabled={!s.nom.trim() || enCours}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        <Champ label="Nom du modèle" large>
          <input value={s.nom} placeholder="Ex. : Forfait mensuel" onChange={(e) => changer({ nom: e.target.value })} autoFocus />
        </Champ>
        <div className={styles.resume}>
          <span className="doux">{resumeContenu(s)}</span>
          <strong>{formaterEuros(lireNombre(s.contenu?.total_ttc))}</strong>
        </div>
        {facture && (
          <>
            <Champ
              label="Facture récurrente"
              large
              aide="À chaque échéance, la facture se crée toute seule en brouillon : tu la vérifies, puis tu l'envoies."
            >
              <select value={s.recurrence ?? ""} onChange={(e) => choisirRecurrence(e.target.value)}>
                <option value="">Non, simple modèle</option>
                {(Object.keys(RECURRENCES) as Recurrence[]).map((r) => (
                  <option key={r} value={r}>
                    {RECURRENCES[r]}
                  </option>
                ))}
              </select>
            </Champ>
            {s.recurrence && (
              <div className={styles.grille}>
                <Champ label="Prochaine facture le">
                  <input type="date" value={s.prochaine ?? ""} onChange={(e) => changer({ prochaine: e.target.value || null })} />
                </Champ>
                <Champ label="Jusqu'au (facultatif)">
                  <input type="date" value={s.fin ?? ""} onChange={(e) => changer({ fin: e.target.value || null })} />
                </Champ>
              </div>
            )}
            {stocke && m.recurrence && s.recurrence && (
              <label className={styles.case}>
                <input type="checkbox" checked={!s.actif} onChange={(e) => changer({ actif: !e.target.checked })} />
                Mettre en pause
              </label>
            )}
          </>
        )}
        {erreur && (
          <p className={styles.erreur} role="alert">
            {erreur}
          </p>
        )}
      </div>
    </Modale>
  );
}
