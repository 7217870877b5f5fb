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
  toast,
  useContexte,
} from "../../kit";
import { texteErreur } from "../../donnees";
import { badgeBon, nomFournisseur } from "./bons";
import { formulaireConditions, normaliserConditions } from "./conditions";
import type { DialoguesBons } from "./dialogues";
import { enregistrerConditions } from "./ecritures";
import { FormConditions } from "./FormConditions";
import type { Achats } from "./useAchats";
import type { Contact } from "../../donnees/lignes";
import styles from "./achats.module.css";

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
  const [enCours, setEnCours] = useState(false);
  const change = JSON.stringify(normaliserConditions(formulaire)) !== JSON.stringify(normaliserConditions(formulaireConditions(stockees)));
  const bons = achats.bons.filter((b) => b.fournisseur_id === fournisseur.id);

  const enregistrer = async () => {
    if (!entreprise) return;
    setEnCours(true);
    try {
      await enregistrerConditions(entreprise.id, fournisseur.id, formulaire);
      toast("Conditions enregistrées");
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setEnCours(false);
    }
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
              <Bouton variante="principal" disabled={enCours} onClick={() => void enregistrer()}>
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
