// The drawer of one signature request: its follow-up, the signature and its evidence, the document
// sent, and the actions on the request.
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  MenuActions,
  Tiroir,
  confirmer,
  dateCourte,
  formaterEuros,
  toast,
  useContexte,
  useNomMembre,
} from "../../kit";
import { commandesNatives, urlSignee } from "../../donnees";
import { enregistrerFichier } from "../../pdf/enregistrer";
import { nomPreuveSignature, pdfPreuveSignature } from "../../pdf/preuveSignature";
import { BadgeSignature } from "./BadgeSignature";
import { annulerDemande, supprimerDemande } from "./ecritures";
import { dateHeureSignature, libelleType, lienSignature, montantDemande, signatureEnAttente, signatureExpiree } from "./modele";
import styles from "./signatures.module.css";
import type { DemandeSignature } from "../../donnees/lignes";

interface Etape {
  nom: string;
  quand: string | null | undefined;
  faite: boolean;
  ton?: "vert" | "rouge";
}

function Suivi({ s }: { s: DemandeSignature }) {
  const refusee = s.statut === "refuse";
  const etapes: Etape[] = [
    { nom: "Envoyé", quand: s.envoye_le, faite: true },
    { nom: "Ouvert par le client", quand: s.vu_le, faite: Boolean(s.vu_le) },
    refusee
      ? { nom: "Refusé", quand: s.refuse_le, faite: Boolean(s.refuse_le), ton: "rouge" }
      : { nom: "Signé", quand: s.signe_le, faite: Boolean(s.signe_le), ton: "vert" },
  ];
  const enAttente = signatureExpiree(s) ? "Lien expiré" : s.statut === "annule" ? "Demande annulée" : "En attente";
  return (
    <Carte titre="Suivi">
      <ol className={styles.etapes}>
        {etapes.map((e) => {
          const faite = e.faite;
          const classe = [styles.puce, faite && (e.ton ? styles[e.ton] : styles.fait)].filter(Boolean).join(" ");
          return (
            <li key={e.nom} className={styles.etape} data-fait={faite}>
              <span className={classe} aria-hidden>
                {faite ? (e.ton === "rouge" ? "✕" : "✓") : ""}
              </span>
              <span className={styles.etapeTextes}>
                <strong className={faite && e.ton ? `ton-${e.ton}` : undefined}>{e.nom}</strong>
                <span className="doux">{faite ? dateHeureSignature(e.quand) : enAttente}</span>
              </span>
            </li>
          );
        })}
      </ol>
      {s.motif_refus && <p className={styles.motif}>« {s.motif_refus} »</p>}
    </Carte>
  );
}

export function DetailSignature({ s, onFermer }: { s: DemandeSignature; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const attente = signatureEnAttente(s);
  const lien = lienSignature(s.jeton);
  const montant = montantDemande(s);
  const ouvrirDocument = () =>
    agirAvecToast(async () => {
      const url = s.fichier ? await urlSignee(s.fichier) : "";
      if (!url) throw new Error("Le document envoyé est introuvable.");
      await commandesNatives.systeme.ouvrirUrl(url);
    });
  const enregistrerPreuve = () =>
    agirAvecToast(async () => {
      if (!entreprise) return;
      const uri = (await pdfPreuveSignature(entreprise, s)).output("datauristring");
      const chemin = await enregistrerFichier({
        nom: nomPreuveSignature(s),
        base64: uri.slice(uri.indexOf(",") + 1),
        filtre: { name: "PDF", extensions: ["pdf"] },
      });
      if (chemin) toast("Preuve enregistrée");
    });

  return (
    <Tiroir
      titre={s.titre}
      onFermer={onFermer}
      actions={
        <MenuActions
          items={[
            { nom: "Ouvrir le document envoyé", icone: "page", action: ouvrirDocument },
            attente &&
              lien !== "" && {
                nom: "Copier le lien de signature",
                icone: "copier",
                action: () => agirAvecToast(() => navigator.clipboard.writeText(lien), "Lien copié"),
              },
            "-",
            attente && {
              nom: "Annuler la demande",
              icone: "fermer",
              danger: true,
              action: () =>
                agirAvecToast(async () => {
                  if (!(await confirmer("Annuler cette demande ? Le lien ne marchera plus."))) return;
                  await annulerDemande(s);
                  toast("Demande annulée");
                  onFermer();
                }),
            },
            s.statut !== "signe" && {
              nom: "Supprimer",
              icone: "poubelle",
              danger: true,
              action: () =>
                agirAvecToast(async () => {
                  if (!(await confirmer("Supprimer cette demande et son document ?"))) return;
                  await supprimerDemande(s);
                  onFermer();
                }),
            },
          ]}
        />
      }
    >
      <div className={styles.pile}>
        <div className={styles.tete}>
          <BadgeSignature s={s} />
          <span className="doux">
            {libelleType(s.type_document)} · pour {s.signataire_nom || s.signataire_email}
          </span>
        </div>
        <Suivi s={s} />
        {s.statut === "signe" && (
          <Carte
            titre="Signature"
            actions={
              <Bouton taille="petit" icone="telecharger" onClick={enregistrerPreuve}>
                Preuve (PDF)
              </Bouton>
            }
          >
            <dl className={styles.details}>
              {s.signature_image && (
                <>
                  <dt>Signature</dt>
                  <dd>
                    <img className={styles.image} src={s.signature_image} alt={`Signature de ${s.nom_signe ?? ""}`} />
                  </dd>
                </>
              )}
              <dt>Nom tapé</dt>
              <dd>{s.nom_signe || "—"}</dd>
              <dt>Signé le</dt>
              <dd>{dateHeureSignature(s.signe_le)}</dd>
              <dt>Adresse IP</dt>
              <dd>{s.ip || "—"}</dd>
              <dt>Intégrité du document</dt>
              <dd>{s.empreinte_verifiee ? <Badge ton="vert">Vérifiée</Badge> : <Badge>Non vérifiée</Badge>}</dd>
            </dl>
          </Carte>
        )}
        <Carte titre="Document">
          <dl className={styles.details}>
            <dt>Destinataire</dt>
            <dd>{s.signataire_email || "—"}</dd>
            {montant !== null && (
              <>
                <dt>Montant</dt>
                <dd>{formaterEuros(montant)}</dd>
              </>
            )}
            <dt>Valable jusqu'au</dt>
            <dd>{dateCourte(s.expire_le)}</dd>
            <dt>Envoyé par</dt>
            <dd>{nomMembre(s.cree_par) || "—"}</dd>
            <dt>Empreinte SHA-256</dt>
            <dd title={s.empreinte ?? undefined}>{s.empreinte ? `${s.empreinte.slice(0, 16)}…` : "—"}</dd>
          </dl>
        </Carte>
        {s.statut === "signe" && (
          <p className={styles.note}>
            Signature électronique simple (règlement eIDAS). La preuve PDF regroupe l'horodatage, l'IP, le navigateur, l'image de la
            signature et l'empreinte du document.
          </p>
        )}
      </div>
    </Tiroir>
  );
}
