// The mail form of a document: its first sending, or a reminder of a late invoice. With a connected
// mailbox the mail leaves from it with the PDF attached and a copy filed in the sent folder; without
// one the system's mail program opens, and nothing is recorded until the user says the mail left.
import { useMemo, useState } from "react";
import { useBoiteMail } from "../../../donnees/boitesMail";
import { commandesNatives } from "../../../donnees/commandesNatives";
import { texteErreur } from "../../../donnees/fichiers";
import { Bouton } from "../../../kit/Bouton";
import { Champ } from "../../../kit/Champ";
import { useContexte } from "../../../kit/contexte";
import { MenuActions } from "../../../kit/MenuActions";
import { Modale } from "../../../kit/Modale";
import { toast } from "../../../kit/toast";
import { agirAvecToast } from "../../../kit/useAction";
import { enregistrerPdfDocument, type DocumentAImprimer } from "../../../pdf/pdfDocument";
import type { EntreprisePdf } from "../../../pdf/facture";
import { statutEffectif, type DocumentVente } from "../../../ventes/documents";
import type { ReglagesFinances } from "../reglages";
import { dossierEnvoyes, marquerRelanceEnvoyee, noterEnvoiLibre, pieceDocument, prendreRelance, rendreRelance } from "./envoi";
import { etapeDe, messageEnvoi, messageRelance } from "./messages";
import type { Relance } from "../../../donnees";
import styles from "./relances.module.css";

export const SANS_EMAIL = "Ajoute l'e-mail du client pour lui envoyer le document.";

export function EnvoiDocument({
  f,
  reste,
  famille,
  reglages,
  relance,
  onFermer,
  onEnvoye,
}: {
  f: DocumentVente;
  reste: number;
  /** The documents tied to it, as the editor reads them. */
  famille: DocumentVente[];
  reglages: ReglagesFinances;
  relance?: Relance | null;
  onFermer: () => void;
  onEnvoye: () => void;
}) {
  const { entreprise, profil } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const etapes = reglages.relances_etapes;
  const rappel = statutEffectif(f) === "en_retard" || Boolean(relance);
  const etape = relance ? etapeDe(relance.niveau, etapes) : rappel ? (etapes.find((e) => e.jours > 0) ?? etapes[0] ?? null) : null;
  const depart = useMemo(() => {
    const signataires = { entreprise: entreprise?.nom ?? "", utilisateur: profil?.nom ?? "" };
    return etape
      ? messageRelance(
          { ...f, total_ttc: reste },
          etape,
          famille.filter((d) => d.liee_a !== f.id),
          signataires,
        )
      : messageEnvoi(f, signataires, typeof entreprise?.iban === "string" ? entreprise.iban : "");
    // the texts start once; the user edits them afterwards
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const [objet, setObjet] = useState(depart.objet);
  const [texte, setTexte] = useState(depart.texte);
  const [erreur, setErreur] = useState("");
  const [enCours, setEnCours] = useState(false);
  const [attenteMail, setAttenteMail] = useState(false);
  const firme = entreprise as (EntreprisePdf & { id: string }) | null;
  const a = (f.client_email ?? "").trim();

  /** Takes the given reminder row for this computer, so that no other one sends it meanwhile. */
  const prendre = async () => {
    if (relance) await prendreRelance(relance.id);
  };
  const rendre = () => (relance ? rendreRelance(relance.id) : undefined);

  const noter = async () => {
    if (!rappel || f.type === "devis" || !firme || !f.id) return;
    const maintenant = new Date().toISOString();
    const ligne = { envoyee_le: maintenant, objet, a };
    if (relance) await marquerRelanceEnvoyee(relance.id, ligne);
    else await noterEnvoiLibre(firme.id, f.id, ligne);
  };

  const finir = async () => {
    await noter();
    onEnvoye();
    onFermer();
  };

  const envoyer = async () => {
    if (!a) return setErreur(SANS_EMAIL);
    if (!firme || !cle) return;
    setEnCours(true);
    setErreur("");
    try {
      await prendre();
      try {
        const piece = await pieceDocument(firme, f);
        await commandesNatives.mail.envoyer(cle, {
          a: [a],
          cc: [],
          objet,
          texte,
          pieces: [piece],
          dossier_envoyes: await dossierEnvoyes(cle),
        });
      } catch (e) {
        await rendre();
        throw e;
      }
      toast(`Envoyé à ${a} avec le PDF`);
      await finir();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  };

  const ouvrirMail = async () => {
    if (!a) return setErreur(SANS_EMAIL);
    setErreur("");
    try {
      await prendre();
      await commandesNatives.systeme.ouvrirUrl(
        `mailto:${encodeURIComponent(a)}?subject=${encodeURIComponent(objet)}&body=${encodeURIComponent(texte)}`,
      );
      setAttenteMail(true);
    } catch (e) {
      await rendre();
      setErreur(texteErreur(e));
    }
  };

  const annuler = () => {
    if (attenteMail) void rendre();
    onFermer();
  };

  const actions = (
    <MenuActions
      titre="Plus d'actions"
      items={[
        {
          nom: "Enregistrer le PDF à joindre",
          action: () => firme && void agirAvecToast(() => enregistrerPdfDocument(firme, f as DocumentAImprimer)),
        },
        {
          nom: "Copier le texte",
          action: () =>
            void navigator.clipboard.writeText(texte).then(
              () => toast("Texte copié"),
              () => undefined,
            ),
        },
      ]}
    />
  );
  const pied = attenteMail ? (
    <>
      <Bouton onClick={annuler}>Il n'est pas parti</Bouton>
      <Bouton variante="principal" onClick={() => void finir()}>
        Le mail est parti
      </Bouton>
    </>
  ) : (
    <>
      {actions}
      <span className={styles.espace} />
      <Bouton onClick={annuler}>Annuler</Bouton>
      {compte ? (
        <Bouton variante="principal" icone="envoyer" disabled={enCours} onClick={() => void envoyer()}>
          {enCours ? "Envoi…" : "Envoyer avec le PDF"}
        </Bouton>
      ) : (
        <Bouton variante="principal" onClick={() => void ouvrirMail()}>
          Ouvrir dans Mail
        </Bouton>
      )}
    </>
  );

  return (
    <Modale titre={rappel ? "Relancer le client" : "Envoyer par e-mail"} onFermer={annuler} pied={pied} large>
      <p className={styles.note}>
        {attenteMail
          ? "Envoie le message depuis ton logiciel de mail, puis dis-le ici : rien n'est noté comme envoyé avant."
          : compte
            ? `Le mail part directement de ${compte.email}, avec le PDF en pièce jointe, et une copie reste dans tes Envoyés.`
            : `Le message s'ouvre dans ton logiciel de mail, adressé à ${a}. Enregistre le PDF (bouton à gauche) et ` +
              `glisse-le dans le message. Astuce : branche ta boîte dans Mails pour envoyer directement avec le PDF.`}
      </p>
      <div className={styles.formulaire}>
        <Champ label="Objet" large>
          <input value={objet} disabled={attenteMail} onChange={(e) => setObjet(e.target.value)} />
        </Champ>
        <Champ label="Message" large>
          <textarea rows={11} value={texte} disabled={attenteMail} onChange={(e) => setTexte(e.target.value)} />
        </Champ>
      </div>
      {erreur && (
        <p className={`${styles.erreur} ton-rouge`} role="alert">
          {erreur}
        </p>
      )}
    </Modale>
  );
}
