// The request form: the document to sign (a quote, or a PDF chosen on the computer), the title the
// client sees, the signer, a word for them and the link's validity. Sending opens once the public
// signing page is online; until then the button stays disabled under its notice.
import { useState } from "react";
import { agirAvecToast, Bouton, Champ, Icone, Modale, toast, useContexte } from "../../kit";
import { commandesNatives, useBoiteMail } from "../../donnees";
import { nomFichier } from "../../donnees/fichiers";
import styles from "./FaireSigner.module.css";
import type { DemandeSignature } from "../../donnees/lignes";

export const TAILLE_MAX_PDF = 15_000_000;
export const PDF_TROP_LOURD = "Ce PDF dépasse 15 Mo.";
const DUREES = [7, 15, 30, 60, 90];

/** The quote a request is made for, as the document editor holds it. */
export interface DevisASigner {
  numero?: string | null;
  objet?: string | null;
  client_nom?: string | null;
  client_email?: string | null;
}

export interface ProprietesFaireSigner {
  /** The quote to sign; absent for a free document. */
  facture?: DevisASigner | null;
  /** The quote's PDF bytes, made on demand. */
  pdf?: () => Promise<ArrayBuffer | Uint8Array | Blob>;
  onFermer: () => void;
  /** Receives the request once it is sent. */
  onEnvoye?: (demande: DemandeSignature) => void;
}

export const titreDevis = (f: DevisASigner): string => `Devis ${f.numero ?? ""}${f.objet ? ` · ${f.objet}` : ""}`;

/** A size in kilobytes as the form shows it: rounded, at least 1. */
export const tailleKo = (octets: number): string => `${Math.max(1, Math.round(octets / 1024))} Ko`;

interface FichierChoisi {
  nom: string;
  octets: Blob;
}

export function FaireSigner({ facture, pdf, onFermer }: ProprietesFaireSigner) {
  const { compte } = useBoiteMail(useContexte().entreprise?.slug);
  const [fichier, setFichier] = useState<FichierChoisi | null>(null);
  const [titre, setTitre] = useState(facture ? titreDevis(facture) : "");
  const [nom, setNom] = useState(facture?.client_nom ?? "");
  const [email, setEmail] = useState(facture?.client_email ?? "");
  const [mot, setMot] = useState("");
  const [duree, setDuree] = useState(30);

  const choisir = async () => {
    await agirAvecToast(async () => {
      const choix = await commandesNatives.systeme.choisir({ multiple: false, filters: [{ name: "PDF", extensions: ["pdf"] }] });
      const chemin = Array.isArray(choix) ? choix[0] : choix;
      if (!chemin) return;
      const octets = await commandesNatives.lireFichier(chemin);
      if (octets.size > TAILLE_MAX_PDF) {
        toast(PDF_TROP_LOURD);
        return;
      }
      const nomChoisi = nomFichier(chemin);
      setFichier({ nom: nomChoisi, octets });
      setTitre((t) => (t.trim() === "" ? nomChoisi.replace(/\.pdf$/i, "") : t));
    });
  };

  const note = compte
    ? `Le mail part de ${compte.email} avec le PDF en pièce jointe.`
    : "Le mail s'ouvre dans ton logiciel de mail avec le lien.";

  return (
    <Modale
      titre={facture ? "Faire signer le devis" : "Faire signer un document"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" icone="envoyer" disabled>
            {compte ? "Envoyer le lien" : "Préparer le mail"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire}>
        <p className={styles.avis} role="note">
          <Icone nom="horloge" taille={16} />
          <span>La page de signature pour tes clients n'est pas encore en ligne. Dès qu'elle l'est, l'envoi s'active ici.</span>
        </p>
        {!facture && !pdf && (
          <div className="champ" role="group" aria-labelledby="faire-signer-document">
            <span className="champ-label" id="faire-signer-document">
              Document (PDF)
            </span>
            <span className={styles.fichier}>
              <Bouton icone="page" onClick={() => void choisir()}>
                {fichier ? fichier.nom : "Choisir un PDF sur l'ordinateur"}
              </Bouton>
              {fichier && <span className="doux">{tailleKo(fichier.octets.size)}</span>}
            </span>
          </div>
        )}
        <Champ label="Titre affiché au client">
          <input value={titre} maxLength={200} placeholder="Contrat de prestation 2027" onChange={(e) => setTitre(e.target.value)} />
        </Champ>
        <div className={styles.duo}>
          <Champ label="Nom du signataire">
            <input value={nom} maxLength={120} onChange={(e) => setNom(e.target.value)} />
          </Champ>
          <Champ label="E-mail">
            <input type="email" value={email} maxLength={254} onChange={(e) => setEmail(e.target.value)} />
          </Champ>
        </div>
        <Champ label="Un mot pour le client (facultatif)">
          <textarea rows={3} value={mot} maxLength={2000} onChange={(e) => setMot(e.target.value)} />
        </Champ>
        <Champ label="Le lien reste valable">
          <select value={duree} onChange={(e) => setDuree(Number(e.target.value))}>
            {DUREES.map((d) => (
              <option key={d} value={d}>
                {d} jours
              </option>
            ))}
          </select>
        </Champ>
        <p className={styles.note}>{note} Le document est figé à l'envoi : s'il change ensuite, la signature est bloquée.</p>
      </div>
    </Modale>
  );
}
