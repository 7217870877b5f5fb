// The loyalty card of a customer's sheet, as long as the loyalty card has no settings: a pointer to
// the loyalty page and the contact's consent to messages.
import { Bouton, Carte, dateCourte, SegmentPeriode, toast, useContexte } from "../../../kit";
import { texteErreur } from "../../../donnees";
import { ecrireAccord } from "../ecritures";
import type { Contact } from "../../../donnees/lignes";
import styles from "../contacts.module.css";

type Accord = "oui" | "non" | "sans";

const ACCORDS: Record<Accord, string> = {
  oui: "D'accord pour recevoir des messages",
  non: "Ne veut plus de messages",
  sans: "Pas encore d'accord",
};

export function accordContact(c: Pick<Contact, "accepte_messages" | "infos_boutique">): Accord {
  if (c.accepte_messages === false) return "non";
  if (c.accepte_messages === true || c.infos_boutique?.newsletter === true) return "oui";
  return "sans";
}

const CHOIX = [
  { id: "oui", nom: "Oui" },
  { id: "non", nom: "Non" },
  { id: "rien", nom: "Pas dit" },
];

const VALEURS: Record<string, boolean | null> = { oui: true, non: false, rien: null };

export function CarteFidelite({ contact }: { contact: Contact }) {
  const { aller } = useContexte();
  const accord = accordContact(contact);
  const choix = contact.accepte_messages === true ? "oui" : contact.accepte_messages === false ? "non" : "rien";
  const changer = async (id: string) => {
    try {
      await ecrireAccord(contact.id, VALEURS[id]);
    } catch (e) {
      toast(texteErreur(e));
    }
  };
  const newsletter = contact.accepte_messages == null && contact.infos_boutique?.newsletter === true;
  return (
    <Carte
      titre="Fidélité"
      actions={<Bouton variante="discret" taille="petit" onClick={() => aller("fidelite", "carte")}>Tout voir</Bouton>}
    >
      <p className={`doux ${styles.petit}`}>La carte de fidélité n'est pas encore réglée.</p>
      <div className={styles.blocAccord}>
        <span>Accepte les messages</span>
        <SegmentPeriode valeur={choix} options={CHOIX} onChange={(id) => void changer(id)} />
        <p className={accord === "non" ? `${styles.petit} ton-rouge` : `${styles.petit} doux`}>
          {ACCORDS[accord]}
          {newsletter && " (inscrit à la newsletter de la boutique)"}
          {contact.messages_maj_le && ` · depuis le ${dateCourte(contact.messages_maj_le)}`}
        </p>
      </div>
    </Carte>
  );
}
