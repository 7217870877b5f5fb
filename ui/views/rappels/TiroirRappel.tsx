// The drawer of one appointment on the reminders page: its details, sending the reminder now by
// mail or preparing the SMS, and the history of its reminders.
import { Badge, Bouton, Carte, Tiroir, useContexte, useNomMembre } from "../../kit";
import type { EnvoiRappel, RendezVous } from "../../donnees/lignes";
import { envoyerRappelManuel, preparerSmsRappel, type ActionRappel } from "../partages/rappels/envoi";
import {
  CANAUX_RAPPEL,
  estPortable,
  etatRappel,
  heureTexte,
  jourEtHeure,
  jourTexte,
  messageSms,
  nomClient,
  REFUS_MESSAGES,
  STATUTS_RAPPEL,
  TYPES_RAPPEL,
  type ContactRappel,
  type ReglagesRappels,
} from "../partages/rappels/modele";
import styles from "./rappels.module.css";

export function TiroirRappel({
  rdv,
  contact,
  lignes,
  reglages,
  configure,
  cleBoite,
  onFermer,
}: {
  rdv: RendezVous;
  contact: ContactRappel | undefined;
  lignes: EnvoiRappel[];
  reglages: ReglagesRappels;
  configure: boolean;
  cleBoite: string | undefined;
  onFermer: () => void;
}) {
  const { entreprise, aller } = useContexte();
  const nomMembre = useNomMembre();
  if (!entreprise) return null;
  const etat = etatRappel(rdv, lignes, configure ? reglages : null, contact);
  const firme = { id: entreprise.id, nom: entreprise.nom, adresse: entreprise.adresse as string | null };
  const action: ActionRappel | null = contact ? { rdv, contact, reglages, entreprise: firme } : null;
  const aVenir = new Date(rdv.debut) > new Date() && rdv.statut !== "annule";
  const aide = [
    contact?.email && !cleBoite
      ? "Aucune boîte mail branchée sur cet ordinateur (page Mails). "
      : !contact?.email
        ? "Pas d'e-mail sur la fiche. "
        : "",
    estPortable(contact?.telephone)
      ? "SMS : il s'ouvre dans Messages (iPhone relié au Mac), tu n'as plus qu'à envoyer."
      : contact?.telephone
        ? `${contact.telephone} n'est pas un portable.`
        : "Pas de téléphone sur la fiche.",
  ].join("");
  return (
    <Tiroir
      titre={rdv.titre}
      onFermer={onFermer}
      actions={
        <Bouton
          onClick={() => {
            onFermer();
            aller("rdv");
          }}
        >
          Rendez-vous
        </Bouton>
      }
    >
      <div className={styles.pile}>
        <dl className={styles.details}>
          <dt>Quand</dt>
          <dd>
            {jourTexte(rdv.debut)} à {heureTexte(rdv.debut)}
          </dd>
          <dt>Client</dt>
          <dd>{nomClient(contact)}</dd>
          <dt>E-mail · téléphone</dt>
          <dd>{[contact?.email, contact?.telephone].filter(Boolean).join(" · ") || "Aucun"}</dd>
          <dt>Rappel</dt>
          <dd className={etat.ton === "rouge" ? styles.rouge : undefined}>{etat.texte}</dd>
        </dl>
        {action && aVenir && (
          <Carte titre="Envoyer le rappel maintenant">
            {contact?.accepte_messages === false ? (
              <p>{REFUS_MESSAGES}</p>
            ) : (
              <div className={styles.pile}>
                <div className={styles.boutons}>
                  <Bouton
                    icone="mail"
                    disabled={!contact?.email || !cleBoite}
                    onClick={() => cleBoite && void envoyerRappelManuel(action, cleBoite)}
                  >
                    Par e-mail
                  </Bouton>
                  <Bouton icone="bulle" disabled={!estPortable(contact?.telephone)} onClick={() => void preparerSmsRappel(action)}>
                    Ouvrir le SMS
                  </Bouton>
                </div>
                <p className={styles.doux}>{aide}</p>
                <div>
                  <p className={styles.section}>Aperçu du SMS</p>
                  <pre className={styles.apercu}>{messageSms(reglages, rdv, contact, firme)}</pre>
                </div>
              </div>
            )}
          </Carte>
        )}
        <Carte titre="Historique">
          {lignes.length === 0 ? (
            <p className={styles.doux}>Aucun rappel pour ce rendez-vous</p>
          ) : (
            <ul className={styles.historique}>
              {lignes.map((l) => {
                const reponse = l.type === "reponse";
                const qui = reponse ? "" : l.auto ? " · automatique" : l.par ? ` · ${nomMembre(l.par)}` : "";
                const badge = reponse
                  ? l.objet.startsWith("A confirmé")
                    ? "Confirmé"
                    : "Annulé"
                  : (STATUTS_RAPPEL[l.statut]?.nom ?? l.statut);
                return (
                  <li key={l.id}>
                    <span>
                      {TYPES_RAPPEL[l.type]} · {CANAUX_RAPPEL[l.canal] ?? l.canal}
                      <br />
                      <span className={styles.doux}>
                        {jourEtHeure(l.created_at)}
                        {qui}
                        {l.erreur ? ` · ${l.erreur}` : ""}
                      </span>
                    </span>
                    <Badge ton={reponse ? (badge === "Confirmé" ? "vert" : "rouge") : STATUTS_RAPPEL[l.statut]?.ton}>{badge}</Badge>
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
