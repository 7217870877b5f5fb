// A supplier's drawer: who to reach, the terms agreed (saved when changed) and the orders placed.
import { useState } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Champ,
  MenuActions,
  Tiroir,
  dateCourte,
  formaterEuros,
  lireNombre,
  texteCompte,
  useAction,
  useContexte,
} from "../../kit";
import { badgeBon, nomFournisseur } from "./bons";
import { erreurConditions, formulaireConditions, normaliserConditions, type FormulaireConditions } from "./conditions";
import type { DialoguesBons } from "./dialogues";
import { enregistrerConditions } from "./ecritures";
import { FormConditions } from "./FormConditions";
import type { Achats } from "./useAchats";
import type { Contact } from "../../donnees/lignes";
import styles from "./achats.module.css";

const memes = (a: FormulaireConditions, b: FormulaireConditions) =>
  erreurConditions(a) === "" &&
  erreurConditions(b) === "" &&
  JSON.stringify(normaliserConditions(a)) === JSON.stringify(normaliserConditions(b));

export function FicheFournisseur({
  fournisseur,
  achats,
  dialogues,
  onFermer,
}: {
  fournisseur: Contact;
  achats: Achats;
  dialogues: DialoguesBons;
  onFermer: () => void;
}) {
  const { entreprise, aller } = useContexte();
  const stockees = achats.conditions.get(fournisseur.id);
  const [formulaire, setFormulaire] = useState(() => formulaireConditions(stockees));
  // Terms that arrive or change while the form is untouched fill it again; typed changes are kept.
  const [base, setBase] = useState(stockees);
  if (base !== stockees) {
    if (memes(formulaire, formulaireConditions(base))) setFormulaire(formulaireConditions(stockees));
    setBase(stockees);
  }
  const { enCours, agir } = useAction();
  const erreur = erreurConditions(formulaire);
  const change = achats.conditionsChargees && (erreur !== "" || !memes(formulaire, formulaireConditions(stockees)));
  const bons = achats.bons.filter((b) => b.fournisseur_id === fournisseur.id);

  const enregistrer = async () => {
    if (!entreprise) return;
    await agir(() => enregistrerConditions(entreprise.id, fournisseur.id, formulaire), "Conditions enregistrées");
  };

  return (
    <Tiroir
      titre={nomFournisseur(fournisseur)}
      onFermer={onFermer}
      actions={<MenuActions items={[{ nom: "Voir dans Contacts", icone: "contacts", action: () => aller("contacts") }]} />}
    >
      <div className={styles.pile}>
        <div className={styles.teteFiche}>
          <div>
            <h3>{nomFournisseur(fournisseur)}</h3>
            <span className="doux">
              {[
                fournisseur.societe && fournisseur.nom !== fournisseur.societe ? fournisseur.nom : "",
                fournisseur.email,
                fournisseur.telephone,
              ]
                .filter(Boolean)
                .join(" · ")}
            </span>
          </div>
          <Bouton variante="principal" icone="plus" onClick={() => dialogues.nouveau(fournisseur.id)}>
            Nouveau bon
          </Bouton>
        </div>
        <Carte
          titre="Conditions"
          actions={
            change && (
              <Bouton variante="principal" disabled={enCours || erreur !== ""} onClick={() => void enregistrer()}>
                Enregistrer
              </Bouton>
            )
          }
        >
          <div className={styles.pile}>
            <FormConditions valeurs={formulaire} onChange={setFormulaire} />
            <Champ label="Note">
              <input
                placeholder="Code client, contact commercial…"
                value={formulaire.note}
                onChange={(e) => setFormulaire({ ...formulaire, note: e.target.value })}
              />
            </Champ>
          </div>
        </Carte>
        <Carte titre="Commandes" actions={bons.length > 8 && <span className="doux">{texteCompte(bons.length, "bon")}</span>}>
          {bons.length === 0 ? (
            <p className="doux">Aucune commande pour l'instant.</p>
          ) : (
            <ul className={styles.lignesFiche}>
              {bons.slice(0, 8).map((b) => {
                const badge = badgeBon(b);
                return (
                  <li key={b.id} style={{ cursor: "pointer" }} onClick={() => dialogues.ouvrir(b)}>
                    <span>
                      <strong>{b.numero}</strong>
                      <span className={styles.sous}>{`${dateCourte(b.date)} · ${texteCompte(b.lignes.length, "article")}`}</span>
                    </span>
                    <Badge ton={badge.ton}>{badge.texte}</Badge>
                    <span>{formaterEuros(lireNombre(b.total_ht))}</span>
                  </li>
                );
              })}
            </ul>
          )}
        </Carte>
      </div>
    </Tiroir>
  );
}
