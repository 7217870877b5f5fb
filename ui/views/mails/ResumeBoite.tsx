// The right column when no message is open: figures and short lists over the loaded messages.
import { Bouton, Carte, LigneStats, useContexte } from "../../kit";
import type { ContactsParAdresse } from "./contacts";
import { contactDe, detailContact, natureContact } from "./contacts";
import { dateLigne, recuAujourdhui, type MailListe } from "./logique";
import styles from "./mails.module.css";

export interface ProprietesResume {
  titre: string;
  adresse?: string;
  messages: MailListe[];
  parAdresse: ContactsParAdresse;
  maintenant: number;
  ouvrir: (m: MailListe) => void;
}

export function ResumeBoite({ titre, adresse, messages, parAdresse, maintenant, ouvrir }: ProprietesResume) {
  const { aller } = useContexte();
  const nonLus = messages.filter((m) => !m.lu);
  const deClients = messages.filter((m) => contactDe(parAdresse, m.de));
  const clients = [...new Map(deClients.map((m) => [m.de.toLowerCase(), contactDe(parAdresse, m.de)!])).values()].slice(0, 6);
  const parExpediteur = new Map<string, { nom: string; adresse: string; n: number }>();
  for (const m of messages) {
    const cle = m.de.toLowerCase();
    const connu = parExpediteur.get(cle);
    if (connu) connu.n += 1;
    else parExpediteur.set(cle, { nom: m.de_nom || m.de, adresse: m.de, n: 1 });
  }
  const bavards = [...parExpediteur.values()].sort((a, b) => b.n - a.n).slice(0, 5);

  return (
    <div className={styles.resume}>
      <header>
        <h2>{titre}</h2>
        {adresse && <p className="doux">{adresse}</p>}
      </header>
      <LigneStats
        items={[
          {
            label: "Non lus",
            valeur: nonLus.length,
            detail: nonLus.length > 0 ? "à lire" : "tout est lu",
            ton: nonLus.length > 0 ? "rouge" : "vert",
          },
          { label: "Reçus aujourd'hui", valeur: messages.filter((m) => recuAujourdhui(m.date, maintenant)).length },
          { label: "De tes clients", valeur: deClients.length },
        ]}
      />
      <Carte titre={`À lire · ${nonLus.length}`}>
        {nonLus.length === 0 ? (
          <p className="doux">Tout est lu</p>
        ) : (
          <ul className={styles.liste}>
            {nonLus.slice(0, 6).map((m) => (
              <li key={`${m.cle}|${m.dossier}|${m.uid}`}>
                <button type="button" className={styles.entreeResume} onClick={() => ouvrir(m)}>
                  <strong>{m.de_nom || m.de}</strong>
                  <span>{m.objet || "(sans objet)"}</span>
                  <span className="doux">{dateLigne(m.date, maintenant)}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </Carte>
      {clients.length > 0 && (
        <Carte
          titre="Tes clients qui ont écrit"
          actions={
            <Bouton taille="petit" variante="discret" onClick={() => aller("contacts")}>
              Contacts
            </Bouton>
          }
        >
          <ul className={styles.liste}>
            {clients.map((c) => (
              <li key={c.id} className={styles.entreeResume}>
                <strong>{c.societe || c.nom}</strong>
                <span className="doux">{detailContact(c)}</span>
                <span className="badge">{natureContact(c)}</span>
              </li>
            ))}
          </ul>
        </Carte>
      )}
      {bavards.length > 0 && (
        <Carte titre="Qui écrit le plus">
          <ul className={styles.liste}>
            {bavards.map((b) => (
              <li key={b.adresse} className={styles.entreeResume}>
                <strong>{b.nom}</strong>
                <span className="doux">{b.adresse}</span>
                <span>{b.n}</span>
              </li>
            ))}
          </ul>
        </Carte>
      )}
    </div>
  );
}
