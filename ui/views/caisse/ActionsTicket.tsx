// A recorded ticket's actions: print it on the roll, save its PDF, or mail it to the customer
// through the firm's connected mailbox (or the system's mail program when there is none).
import { useState, type ReactNode } from "react";
import { commandesNatives, useBoiteMail } from "../../donnees";
import { agirAvecToast, Bouton, Champ, Modale, formaterEuros, useAction, useContexte, useNomMembre } from "../../kit";
import { imprimerTicket } from "../../pdf/impressionTicket";
import { enregistrerPdfTicket, pdfTicketBase64 } from "../../pdf/ticket";
import { blocsTicket, texteTicket, type Bloc } from "./blocs";
import { libelleMode, numeroTicket, type VenteCaisse } from "./calculs";
import styles from "./caisse.module.css";

const jour = (d: string) => new Date(d).toLocaleDateString("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

/** A trimmed address with one at sign, a local part and a domain holding a dot between two texts, none with spaces. */
export const adresseValide = (a: string) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(a.trim());

function useBlocsTicket(vente: VenteCaisse): Bloc[] {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const d = vente.details;
  return entreprise ? blocsTicket(entreprise, vente, d.vendeur ? nomMembre(d.vendeur) : undefined) : [];
}

/** Print, PDF and mail actions; both paper forms work from the given blocks. */
export function ActionsImpression({ blocs, titre, children }: { blocs: Bloc[]; titre: string; children?: ReactNode }) {
  const pdf = () => agirAvecToast(() => enregistrerPdfTicket(blocs, `${titre}.pdf`));
  return (
    <div className={styles.actionsTicket}>
      <Bouton taille="petit" icone="imprimer" onClick={() => imprimerTicket(blocs, titre)}>
        Imprimer
      </Bouton>
      <Bouton taille="petit" icone="telecharger" onClick={() => void pdf()}>
        PDF
      </Bouton>
      {children}
    </div>
  );
}

export function ActionsTicket({ vente, principal }: { vente: VenteCaisse; principal?: ReactNode }) {
  const [envoi, setEnvoi] = useState(false);
  const blocs = useBlocsTicket(vente);
  return (
    <>
      <ActionsImpression blocs={blocs} titre={`Ticket ${numeroTicket(vente.details.numero)}`}>
        <Bouton taille="petit" icone="mail" onClick={() => setEnvoi(true)}>
          Envoyer
        </Bouton>
        {principal && (
          <>
            <span className={styles.espace} />
            {principal}
          </>
        )}
      </ActionsImpression>
      {envoi && <EnvoiTicket vente={vente} onFermer={() => setEnvoi(false)} />}
    </>
  );
}

export function EnvoiTicket({ vente, onFermer }: { vente: VenteCaisse; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const blocs = useBlocsTicket(vente);
  const d = vente.details;
  const [adresse, setAdresse] = useState(d.client?.email ?? "");
  const { enCours, agir } = useAction();
  const nom = entreprise?.nom ?? "";
  const n = numeroTicket(d.numero);
  const objet = `Ton ticket ${nom} n° ${n}`;
  const corps =
    `Bonjour,\n\nVoici ton ticket du ${jour(vente.date)} : ` +
    `${formaterEuros(vente.brut)} (${libelleMode(d.mode, d.mode_detail).toLowerCase()}).\n\nMerci et à ` +
    `bientôt,\n${nom}`;
  const valide = adresseValide(adresse);
  const branche = Boolean(compte && cle);

  async function envoyer() {
    if (!cle || !valide) return;
    const envoye = await agir(
      async () =>
        commandesNatives.mail.envoyer(cle, {
          a: [adresse.trim()],
          cc: [],
          objet,
          texte: corps,
          pieces: [{ nom: `Ticket ${n}.pdf`, type_mime: "application/pdf", base64: await pdfTicketBase64(blocs) }],
        }),
      "Ticket envoyé",
    );
    if (envoye) onFermer();
  }

  function ouvrirMail() {
    if (!valide) return;
    const adresseMail =
      `mailto:${encodeURIComponent(adresse.trim())}?subject=${encodeURIComponent(objet)}&body=` +
      `${encodeURIComponent(`${corps}\n\n${texteTicket(blocs)}`)}`;
    commandesNatives.systeme.ouvrirUrl(adresseMail).catch(() => {});
  }

  return (
    <Modale
      titre="Envoyer le ticket"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          {branche ? (
            <Bouton variante="principal" disabled={!valide || enCours} onClick={() => void envoyer()}>
              {enCours ? "Envoi…" : "Envoyer"}
            </Bouton>
          ) : (
            <Bouton variante="principal" disabled={!valide} onClick={ouvrirMail}>
              Ouvrir dans Mail
            </Bouton>
          )}
        </>
      }
    >
      <Champ label="Adresse e-mail du client">
        <input type="email" autoFocus value={adresse} placeholder="client@exemple.fr" onChange={(ev) => setAdresse(ev.target.value)} />
      </Champ>
      <p className={styles.doux}>
        {branche
          ? `Envoyé depuis ${compte!.email}, avec le ticket en PDF. Seulement si le client est d'accord.`
          : "Aucune boîte mail branchée dans Mails : le ticket s'ouvrira dans ton app Mail."}
      </p>
    </Modale>
  );
}
