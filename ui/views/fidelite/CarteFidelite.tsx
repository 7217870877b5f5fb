// The loyalty card of a customer's sheet: his progress, his reward when one waits, and his consent
// to messages.
import type { Contact } from "../../donnees/lignes";
import { Badge, Bouton, Carte, dateCourte, SegmentPeriode, useContexte } from "../../kit";
import { changerAccord, utiliserRecompense } from "./ecritures";
import { ProgressionCarte } from "./ProgressionCarte";
import { ACCORDS, uniteFidelite, type Accord } from "./regles";
import { useFidelite } from "./useFidelite";
import styles from "./fidelite.module.css";

const CHOIX = [
  { id: "oui", nom: "Oui" },
  { id: "non", nom: "Non" },
  { id: "rien", nom: "Pas dit" },
];

export function BlocAccord({ contact, accord }: { contact: Contact; accord: Accord }) {
  const choix = contact.accepte_messages === true ? "oui" : contact.accepte_messages === false ? "non" : "rien";
  const newsletter = contact.accepte_messages == null && contact.infos_boutique?.newsletter === true;
  return (
    <div className={styles.accord}>
      <span>Accepte les messages</span>
      <SegmentPeriode valeur={choix} options={CHOIX} onChange={(id) => void changerAccord(contact.id, id as "oui" | "non" | "rien")} />
      <p className={accord === "non" ? `${styles.petit} ton-rouge` : `${styles.petit} doux`}>
        {ACCORDS[accord]}
        {newsletter && " (inscrit à la newsletter de la boutique)"}
        {contact.messages_maj_le && ` · depuis le ${dateCourte(contact.messages_maj_le)}`}
      </p>
    </div>
  );
}

export function CarteFidelite({ contact }: { contact: Contact }) {
  const { entreprise, aller } = useContexte();
  const d = useFidelite();
  const fiche = d.fiches.get(contact.id);
  const frais = d.contacts.find((c) => c.id === contact.id) ?? contact;
  const r = d.reglages;
  return (
    <Carte
      titre="Fidélité"
      actions={
        <Bouton variante="discret" taille="petit" onClick={() => aller("fidelite", "carte")}>
          Tout voir
        </Bouton>
      }
    >
      {!d.configure ? (
        <p className={`doux ${styles.petit}`}>La carte de fidélité n'est pas encore réglée.</p>
      ) : !fiche || fiche.passages.length === 0 ? (
        <p className={`doux ${styles.petit}`}>Pas encore de passage ni d'achat compté.</p>
      ) : (
        <div className={styles.carte}>
          <ProgressionCarte fiche={fiche} reglages={r} />
          <div className={styles.detail}>
            <span className="doux">{r.mode === "points" ? "Points" : "Passages"}</span>
            <strong>{fiche.solde}</strong>
          </div>
          <div className={styles.detail}>
            <span className="doux">Récompense</span>
            {fiche.dispo >= 1 ? (
              <Badge ton="vert">{fiche.dispo > 1 ? `${fiche.dispo} disponibles` : "Disponible"}</Badge>
            ) : (
              <span className="doux">
                encore {fiche.reste} {uniteFidelite(r.mode, fiche.reste)}
              </span>
            )}
          </div>
          {fiche.dispo >= 1 && entreprise && (
            <Bouton variante="principal" taille="petit" icone="check" onClick={() => void utiliserRecompense(entreprise.id, fiche, r)}>
              Utiliser la récompense
            </Bouton>
          )}
        </div>
      )}
      <BlocAccord contact={frais} accord={d.accord(frais, fiche)} />
    </Carte>
  );
}
