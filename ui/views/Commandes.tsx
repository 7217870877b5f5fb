// The shared views of the firm's sales from every channel.
export { ResumeVentes } from "./commandes/ResumeVentes";
export { DetailVente } from "./commandes/DetailVente";
export {
  LIBELLES_SOURCES,
  libelleSource,
  titreVente,
  produitsVente,
  montantRembourse,
  nombreArticles,
  ventePayee,
  totauxVentes,
  etatRemboursement,
  type TotauxVentes,
} from "./commandes/ventes";
